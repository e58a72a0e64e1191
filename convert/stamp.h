// Dates and times as the formats carry them, read from and written to their
// fields in one place: the Organizer stamp, the Zaurus date and time and
// the ZDTRAN time. Their digits are copied byte for byte, never checked.
#ifndef MIRAVEL_CONVERT_STAMP_H_
#define MIRAVEL_CONVERT_STAMP_H_

#include <cstddef>
#include <cstring>
#include <string_view>

#include "convert/line_builder.h"

namespace miravel {

struct Stamp {
  char year[4];
  char month[2];
  char day[2];
  char hour[2];
  char minute[2];
  char second[2];
};

struct CalendarDate {
  int year;   // 0 to 9999
  int month;  // 1 to 12
  int day;    // 1 to 31
};

namespace stamp_internal {

// The first N bytes of a fixed-position field; a byte the data does not
// reach, or the line end, reads as '0' (see ByteAt).
template <std::size_t N>
struct Fixed {
  char b[N];

  explicit Fixed(std::string_view field) {
    if (field.size() > N || (field.size() == N && field[N - 1] != '\n')) {
      std::memcpy(b, field.data(), N);
      return;
    }
    std::size_t n = field.size();
    if (n > 0 && field[n - 1] == '\n') --n;  // only a line's last byte is an LF
    std::memcpy(b, field.data(), n);
    std::memset(b + n, '0', N - n);
  }

  void Copy2(std::size_t at, char out[2]) const {
    out[0] = b[at];
    out[1] = b[at + 1];
  }
};

inline void Midnight(Stamp& s) {
  s.hour[0] = s.hour[1] = s.minute[0] = s.minute[1] = s.second[0] =
      s.second[1] = '0';
}

}  // namespace stamp_internal

// Readers and writers are inline: a stamp passed between files would cost
// more than the copying it stands for.

// The century of a two-digit year: "19" for 69 to 99, otherwise "20".
inline const char* Century(char y0, char y1) {
  bool digits = y0 >= '0' && y0 <= '9' && y1 >= '0' && y1 <= '9';
  return digits && (y0 - '0') * 10 + (y1 - '0') >= 69 ? "19" : "20";
}

// A Zaurus YY/MM/DD date at 00:00:00; the separators are not read, and
// the century follows from the two-digit year alone.
inline Stamp FromZaurusDate(std::string_view date) {
  stamp_internal::Fixed<8> d(date);
  Stamp s;
  d.Copy2(0, s.year + 2);
  const char* century = Century(s.year[2], s.year[3]);
  s.year[0] = century[0];
  s.year[1] = century[1];
  d.Copy2(3, s.month);
  d.Copy2(6, s.day);
  stamp_internal::Midnight(s);
  return s;
}

// A Zaurus date and an HH:MM:SS time.
inline Stamp FromZaurus(std::string_view date, std::string_view time) {
  Stamp s = FromZaurusDate(date);
  stamp_internal::Fixed<8> t(time);
  t.Copy2(0, s.hour);
  t.Copy2(3, s.minute);
  t.Copy2(6, s.second);
  return s;
}

// "YYYY-MM-DD HH:MM:SS.fffffffff", quotes included.
inline Stamp FromOrganizer(std::string_view stamp) {
  stamp_internal::Fixed<20> f(stamp);
  Stamp s;
  f.Copy2(1, s.year);
  f.Copy2(3, s.year + 2);
  f.Copy2(6, s.month);
  f.Copy2(9, s.day);
  f.Copy2(12, s.hour);
  f.Copy2(15, s.minute);
  f.Copy2(18, s.second);
  return s;
}

// "YYYYMMDDhhmm  ", quotes included; it carries no seconds, so they are 00.
inline Stamp FromZdtran(std::string_view time) {
  stamp_internal::Fixed<13> f(time);
  Stamp s;
  f.Copy2(1, s.year);
  f.Copy2(3, s.year + 2);
  f.Copy2(5, s.month);
  f.Copy2(7, s.day);
  f.Copy2(9, s.hour);
  f.Copy2(11, s.minute);
  s.second[0] = s.second[1] = '0';
  return s;
}

// A calendar date at 00:00:00.
Stamp FromCalendar(CalendarDate date);

// The writers, inline like the readers.

// "YYYY-MM-DD HH:MM:SS.000000000", quotes included.
inline void AppendOrganizerStamp(LineBuilder& out, const Stamp& s) {
  char* p = out.Extend(31);
  std::memcpy(p, "\"0000-00-00 00:00:00.000000000\"", 31);
  std::memcpy(p + 1, s.year, 4);
  std::memcpy(p + 6, s.month, 2);
  std::memcpy(p + 9, s.day, 2);
  std::memcpy(p + 12, s.hour, 2);
  std::memcpy(p + 15, s.minute, 2);
  std::memcpy(p + 18, s.second, 2);
}

namespace stamp_internal {

// Three two-digit groups with a separator between them.
inline void AppendGroups(LineBuilder& out, const char* a, const char* b, const char* c,
                         char separator) {
  char* p = out.Extend(8);
  std::memcpy(p, a, 2);
  p[2] = separator;
  std::memcpy(p + 3, b, 2);
  p[5] = separator;
  std::memcpy(p + 6, c, 2);
}

}  // namespace stamp_internal

// YY/MM/DD.
inline void AppendZaurusDate(LineBuilder& out, const Stamp& s) {
  stamp_internal::AppendGroups(out, s.year + 2, s.month, s.day, '/');
}

// HH:MM:SS.
inline void AppendZaurusTime(LineBuilder& out, const Stamp& s) {
  stamp_internal::AppendGroups(out, s.hour, s.minute, s.second, ':');
}

// "YYYYMMDDhhmm  ", quotes included.
inline void AppendZdtranTime(LineBuilder& out, const Stamp& s) {
  char* p = out.Extend(16);
  std::memcpy(p, "\"000000000000  \"", 16);
  std::memcpy(p + 1, s.year, 4);
  std::memcpy(p + 5, s.month, 2);
  std::memcpy(p + 7, s.day, 2);
  std::memcpy(p + 9, s.hour, 2);
  std::memcpy(p + 11, s.minute, 2);
}

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_STAMP_H_
