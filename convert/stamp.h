// Dates and times as the formats carry them, read from and written to their
// fields in one place: the Organizer stamp, the Zaurus date and time and
// the ZDTRAN time. Their digits are copied byte for byte, never checked.
#ifndef MIRAVEL_CONVERT_STAMP_H_
#define MIRAVEL_CONVERT_STAMP_H_

#include <cstddef>
#include <cstring>
#include <string_view>

#include "convert/line_builder.h"
#include "platform/env.h"

namespace miravel {

struct Stamp {
  char year[4];
  char month[2];
  char day[2];
  char hour[2];
  char minute[2];
  char second[2];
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

// `day` at a Zaurus HH:MM:SS time.
inline Stamp WithZaurusTime(Stamp day, std::string_view time) {
  stamp_internal::Fixed<8> t(time);
  t.Copy2(0, day.hour);
  t.Copy2(3, day.minute);
  t.Copy2(6, day.second);
  return day;
}

// A stamp at fixed places of one field: the field as written, every digit
// 0, and where each part starts. A layout without seconds (-1) reads them
// as 00.
struct StampLayout {
  std::string_view pattern;
  int year, month, day, hour, minute, second;

  // The bytes a reader looks at: up to the end of the last part.
  constexpr std::size_t read_size() const {
    return static_cast<std::size_t>((second >= 0 ? second : minute) + 2);
  }
};

// "YYYY-MM-DD HH:MM:SS.000000000", quotes included.
inline constexpr StampLayout kOrganizerStamp{"\"0000-00-00 00:00:00.000000000\"", 1, 6, 9,
                                             12, 15, 18};
// "YYYYMMDDhhmm  ", quotes included.
inline constexpr StampLayout kZdtranTime{"\"000000000000  \"", 1, 5, 7, 9, 11, -1};

template <const StampLayout& L>
inline Stamp ReadStamp(std::string_view field) {
  stamp_internal::Fixed<L.read_size()> f(field);
  Stamp s;
  std::memcpy(s.year, f.b + L.year, 4);
  f.Copy2(L.month, s.month);
  f.Copy2(L.day, s.day);
  f.Copy2(L.hour, s.hour);
  f.Copy2(L.minute, s.minute);
  if constexpr (L.second >= 0) {
    f.Copy2(L.second, s.second);
  } else {
    s.second[0] = s.second[1] = '0';
  }
  return s;
}

inline Stamp FromOrganizer(std::string_view stamp) { return ReadStamp<kOrganizerStamp>(stamp); }
// ZDTRAN carries no seconds: they read as 00.
inline Stamp FromZdtran(std::string_view time) { return ReadStamp<kZdtranTime>(time); }

// A calendar date at 00:00:00.
Stamp FromCalendar(CalendarDate date);

// The writers, inline like the readers.

template <const StampLayout& L>
inline void AppendStamp(LineBuilder& out, const Stamp& s) {
  char* p = out.Extend(L.pattern.size());
  std::memcpy(p, L.pattern.data(), L.pattern.size());
  std::memcpy(p + L.year, s.year, 4);
  std::memcpy(p + L.month, s.month, 2);
  std::memcpy(p + L.day, s.day, 2);
  std::memcpy(p + L.hour, s.hour, 2);
  std::memcpy(p + L.minute, s.minute, 2);
  if constexpr (L.second >= 0) std::memcpy(p + L.second, s.second, 2);
}

inline void AppendOrganizerStamp(LineBuilder& out, const Stamp& s) {
  AppendStamp<kOrganizerStamp>(out, s);
}
// The seconds are dropped.
inline void AppendZdtranTime(LineBuilder& out, const Stamp& s) { AppendStamp<kZdtranTime>(out, s); }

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

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_STAMP_H_
