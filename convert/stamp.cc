#include "convert/stamp.h"

#include <cstring>

namespace miravel {
namespace {

void TwoDigits(int value, char out[2]) {
  out[0] = static_cast<char>('0' + value / 10 % 10);
  out[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

Stamp FromCalendar(CalendarDate date) {
  Stamp s;
  TwoDigits(date.year / 100, s.year);
  TwoDigits(date.year, s.year + 2);
  TwoDigits(date.month, s.month);
  TwoDigits(date.day, s.day);
  std::memset(s.hour, '0', 6);  // hour, minute and second
  return s;
}

}  // namespace miravel
