/*
 * Builds a Stamp's digit pairs from calendar numbers.
 */
#include "convert/stamp.h"

namespace miravel {
namespace {

void TwoDigits(int value, char out[2]) {
  out[0] = static_cast<char>('0' + value / 10 % 10);
  out[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

Stamp StampAt(CalendarDate date, int hour, int minute, int second) {
  Stamp s;
  // TwoDigits keeps only a value's last two digits, so 1998 is written as 19 from 1998 / 100, then
  // 98.
  TwoDigits(date.year / 100, s.year);
  TwoDigits(date.year, s.year + 2);
  TwoDigits(date.month, s.month);
  TwoDigits(date.day, s.day);
  TwoDigits(hour, s.hour);
  TwoDigits(minute, s.minute);
  TwoDigits(second, s.second);
  return s;
}

}  // namespace miravel
