/*
 * Turns a run date's text into a CalendarDate in steps that rely on each other: shape, digits,
 * numbers, then the calendar.
 */
#include "request/run_date.h"

#include "convert/item.h"

namespace miravel {
namespace {

bool Digits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Expects digits only; the four at most passed here cannot overflow.
int Number(std::string_view s) {
  int n = 0;
  for (char c : s) n = n * 10 + (c - '0');
  return n;
}

}  // namespace

std::optional<CalendarDate> ParseRunDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  std::string_view y = text.substr(0, 4), m = text.substr(5, 2), d = text.substr(8, 2);
  if (!Digits(y) || !Digits(m) || !Digits(d)) return std::nullopt;
  CalendarDate date{Number(y), Number(m), Number(d)};
  // The shape alone would let 2023-02-30 through.
  if (!IsRealDate({date.year, date.month, date.day})) return std::nullopt;
  return date;
}

}  // namespace miravel
