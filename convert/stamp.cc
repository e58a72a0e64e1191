#include "convert/stamp.h"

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
  stamp_internal::Midnight(s);
  return s;
}

void AppendOrganizerStamp(LineBuilder& out, const Stamp& s) {
  char text[31] = {'"', s.year[0], s.year[1], s.year[2], s.year[3], '-',
                   s.month[0], s.month[1], '-', s.day[0], s.day[1], ' ',
                   s.hour[0], s.hour[1], ':', s.minute[0], s.minute[1], ':',
                   s.second[0], s.second[1], '.', '0', '0', '0', '0', '0', '0',
                   '0', '0', '0', '"'};
  out.Append(text, sizeof text);
}

void AppendZaurusDate(LineBuilder& out, const Stamp& s) {
  char text[8] = {s.year[2], s.year[3], '/', s.month[0], s.month[1], '/',
                  s.day[0], s.day[1]};
  out.Append(text, sizeof text);
}

void AppendZaurusTime(LineBuilder& out, const Stamp& s) {
  char text[8] = {s.hour[0], s.hour[1], ':', s.minute[0], s.minute[1], ':',
                  s.second[0], s.second[1]};
  out.Append(text, sizeof text);
}

void AppendZdtranTime(LineBuilder& out, const Stamp& s) {
  char text[16] = {'"', s.year[0], s.year[1], s.year[2], s.year[3],
                   s.month[0], s.month[1], s.day[0], s.day[1], s.hour[0],
                   s.hour[1], s.minute[0], s.minute[1], ' ', ' ', '"'};
  out.Append(text, sizeof text);
}

}  // namespace miravel
