/*
 * Tests whether a name ends in ".ics", ASCII letters in either case; the four characters alone are
 * enough.
 */
#include "ical/export.h"

namespace miravel {

bool IsCalendarName(std::string_view name) {
  if (name.size() < 4) return false;
  std::string_view suffix = name.substr(name.size() - 4);
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return suffix[0] == '.' && lower(suffix[1]) == 'i' && lower(suffix[2]) == 'c' && lower(suffix[3]) == 's';
}

}  // namespace miravel
