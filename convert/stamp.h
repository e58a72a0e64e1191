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
// reach, or the line end, reads as '0' (see ByteAt). A field that holds
// them is read where it lies: a copy on the stack, read back in pieces,
// costs more than the whole stamp's work.
template <std::size_t N>
class Fixed {
 public:
  explicit Fixed(std::string_view field) : b(field.data()) {
    if (field.size() > N || (field.size() == N && field[N - 1] != '\n')) return;
    std::size_t n = field.size();
    if (n > 0 && field[n - 1] == '\n') --n;  // only a line's last byte is an LF
    std::memcpy(padded_, field.data(), n);
    std::memset(padded_ + n, '0', N - n);
    b = padded_;
  }
  // The parts read from it point into it.
  Fixed(const Fixed&) = delete;
  Fixed& operator=(const Fixed&) = delete;

  const char* b;

 private:
  char padded_[N];
};

inline constexpr char kZeros[2] = {'0', '0'};

}  // namespace stamp_internal

// Readers and writers are inline, and a stamp moves between them as the
// places of its bytes, two of each part, not as the bytes: a converter
// copies each pair once, from its field straight into the output line.
struct StampParts {
  const char* century;
  const char* year;  // its last two digits
  const char* month;
  const char* day;
  const char* hour;
  const char* minute;
  const char* second;
  // Whether the year's last two digits, the month and the day lie as one
  // group "YY?MM?DD" from `year`, and the hour, minute and second as
  // "hh?mm?ss" from `hour`: a writer of such groups then moves each group
  // as one word and writes its separators anew.
  bool date_group = false;
  bool time_group = false;
};

// The century of a two-digit year: "19" for 69 to 99, otherwise "20".
inline const char* Century(char y0, char y1) {
  // Unsigned, a byte below '0' is no digit either.
  const unsigned tens = static_cast<unsigned char>(y0) - '0', ones = static_cast<unsigned char>(y1) - '0';
  return ones < 10 && (tens - 7 < 3 || (tens == 6 && ones == 9)) ? "19" : "20";
}

// A stamp at fixed places of one field: the field as written, every digit
// 0, and where each part starts. A layout without seconds (-1) reads them
// as 00.
struct StampLayout {
  std::string_view pattern;
  int year, month, day, hour, minute, second;

  // Whether the parts of the date, and of the time, lie as groups of
  // StampParts (each part 3 bytes after the one before).
  constexpr bool date_grouped() const { return month == year + 5 && day == month + 3; }
  constexpr bool time_grouped() const { return second >= 0 && minute == hour + 3 && second == minute + 3; }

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

// The fixed places a reader takes from a field, kept while its parts are
// written. A Zaurus date (YY/MM/DD) or time (HH:MM:SS): eight bytes.
using ZaurusField = stamp_internal::Fixed<8>;
// The first N bytes of a line, read the same way.
template <std::size_t N>
using LineHead = stamp_internal::Fixed<N>;
template <const StampLayout& L>
using LayoutField = stamp_internal::Fixed<L.read_size()>;
using OrganizerField = LayoutField<kOrganizerStamp>;
using ZdtranField = LayoutField<kZdtranTime>;

// A Zaurus date at 00:00:00; the separators are not read, and the century
// follows from the two-digit year alone.
inline StampParts ZaurusDateParts(const ZaurusField& d) {
  using stamp_internal::kZeros;
  return {Century(d.b[0], d.b[1]), d.b, d.b + 3, d.b + 6, kZeros, kZeros, kZeros, true, false};
}

// A month and day at 00:00:00 of 1900, the year Organizer 97 keeps its
// anniversaries in.
inline StampParts In1900(const char* month, const char* day) {
  using stamp_internal::kZeros;
  return {"19", "00", month, day, kZeros, kZeros, kZeros};
}

// `day` at a Zaurus time.
inline StampParts AtZaurusTime(StampParts day, const ZaurusField& t) {
  day.hour = t.b;
  day.minute = t.b + 3;
  day.second = t.b + 6;
  day.time_group = true;
  return day;
}

template <const StampLayout& L>
inline StampParts LayoutParts(const LayoutField<L>& f) {
  return {f.b + L.year,   f.b + L.year + 2, f.b + L.month, f.b + L.day,
          f.b + L.hour,   f.b + L.minute,
          L.second >= 0 ? f.b + L.second : stamp_internal::kZeros,
          L.date_grouped(), L.time_grouped()};
}
inline StampParts OrganizerParts(const OrganizerField& f) { return LayoutParts<kOrganizerStamp>(f); }
// ZDTRAN carries no seconds: they read as 00.
inline StampParts ZdtranParts(const ZdtranField& f) { return LayoutParts<kZdtranTime>(f); }

inline StampParts PartsOf(const Stamp& s) {
  return {s.year, s.year + 2, s.month, s.day, s.hour, s.minute, s.second};
}

inline Stamp StampOf(const StampParts& p) {
  Stamp s;
  std::memcpy(s.year, p.century, 2);
  std::memcpy(s.year + 2, p.year, 2);
  std::memcpy(s.month, p.month, 2);
  std::memcpy(s.day, p.day, 2);
  std::memcpy(s.hour, p.hour, 2);
  std::memcpy(s.minute, p.minute, 2);
  std::memcpy(s.second, p.second, 2);
  return s;
}

// The readers as whole stamps, for what keeps a stamp longer than a line.
inline Stamp FromZaurusDate(std::string_view date) { return StampOf(ZaurusDateParts(ZaurusField(date))); }
inline Stamp WithZaurusTime(Stamp day, std::string_view time) {
  ZaurusField t(time);
  return StampOf(AtZaurusTime(PartsOf(day), t));
}
inline Stamp FromOrganizer(std::string_view stamp) { return StampOf(OrganizerParts(OrganizerField(stamp))); }
inline Stamp FromZdtran(std::string_view time) { return StampOf(ZdtranParts(ZdtranField(time))); }

// A calendar date at a time of day, and at 00:00:00.
Stamp StampAt(CalendarDate date, int hour, int minute, int second);
inline Stamp FromCalendar(CalendarDate date) { return StampAt(date, 0, 0, 0); }

// The writers.

namespace stamp_internal {

// Three two-digit parts grouped "AA?BB?CC", moved as one word with their
// separators written anew.
inline void CopyGroup(char* to, const char* group, char separator) {
  std::memcpy(to, group, 8);
  to[2] = separator;
  to[5] = separator;
}

}  // namespace stamp_internal

template <const StampLayout& L>
inline void AppendStamp(LineBuilder& out, const StampParts& s) {
  char* p = out.Extend(L.pattern.size());
  std::memcpy(p, L.pattern.data(), L.pattern.size());
  std::memcpy(p + L.year, s.century, 2);
  if (L.date_grouped() && s.date_group) {
    stamp_internal::CopyGroup(p + L.year + 2, s.year, L.pattern[L.month - 1]);
  } else {
    std::memcpy(p + L.year + 2, s.year, 2);
    std::memcpy(p + L.month, s.month, 2);
    std::memcpy(p + L.day, s.day, 2);
  }
  if (L.time_grouped() && s.time_group) {
    stamp_internal::CopyGroup(p + L.hour, s.hour, L.pattern[L.minute - 1]);
  } else {
    std::memcpy(p + L.hour, s.hour, 2);
    std::memcpy(p + L.minute, s.minute, 2);
    if constexpr (L.second >= 0) std::memcpy(p + L.second, s.second, 2);
  }
}

inline void AppendOrganizerStamp(LineBuilder& out, const StampParts& s) {
  AppendStamp<kOrganizerStamp>(out, s);
}
// The seconds are dropped.
inline void AppendZdtranTime(LineBuilder& out, const StampParts& s) {
  AppendStamp<kZdtranTime>(out, s);
}

namespace stamp_internal {

// Three two-digit groups with a separator between them.
inline void AppendGroups(LineBuilder& out, const char* a, const char* b, const char* c,
                         char separator, bool grouped) {
  char* p = out.Extend(8);
  if (grouped) return CopyGroup(p, a, separator);
  std::memcpy(p, a, 2);
  p[2] = separator;
  std::memcpy(p + 3, b, 2);
  p[5] = separator;
  std::memcpy(p + 6, c, 2);
}

}  // namespace stamp_internal

// YY/MM/DD.
inline void AppendZaurusDate(LineBuilder& out, const StampParts& s) {
  stamp_internal::AppendGroups(out, s.year, s.month, s.day, '/', s.date_group);
}

// HH:MM:SS.
inline void AppendZaurusTime(LineBuilder& out, const StampParts& s) {
  stamp_internal::AppendGroups(out, s.hour, s.minute, s.second, ':', s.time_group);
}

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_STAMP_H_
