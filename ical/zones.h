// The times of a calendar read into one local zone: the calendar's own
// VTIMEZONEs, libical's built-in zones for TZIDs it names without one,
// and the zone the records are written in.
#ifndef MIRAVEL_ICAL_ZONES_H_
#define MIRAVEL_ICAL_ZONES_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "convert/item.h"
#include "ical/handles.h"
#include "platform/env.h"

namespace miravel::ical {

// A time of a calendar as a number of seconds: of an instant since 1970
// UTC (a UTC time, or one with a TZID), or of a wall-clock time counted
// the same way (a floating time, a date at its midnight).
struct CalendarTime {
  enum class Kind { kDate, kFloating, kInstant };
  Kind kind = Kind::kFloating;
  std::int64_t seconds = 0;
  // A TZID that names no zone known here: read as floating.
  bool unknown_zone = false;
};

class Zones {
 public:
  // `target`: an IANA name libical knows (BuiltinZone), or empty for the
  // system's zone, which `system_local` tells.
  Zones(const std::string& target, std::function<std::optional<LocalTime>(std::int64_t)> system_local);
  ~Zones();
  Zones(const Zones&) = delete;
  Zones& operator=(const Zones&) = delete;

  // Keeps a VTIMEZONE of the calendar (libical's text of it) under its TZID.
  void Add(const std::string& vtimezone);

  // The zone of a property's TZID, or null for none or one not known.
  icaltimezone* ZoneOf(icalproperty* property, bool* unknown) const;

  // A value of the calendar as seconds, its TZID's zone given.
  static CalendarTime TimeOf(const icaltimetype& t, icaltimezone* zone, bool unknown);
  // The wall-clock time in the target zone of a calendar time; a date or a
  // floating time as it is.
  DateTime Local(const CalendarTime& t) const;

 private:
  icaltimezone* target_;  // null: the system's
  std::function<std::optional<LocalTime>(std::int64_t)> system_local_;
  std::map<std::string, ZonePtr> own_;
};

// Seconds of a wall-clock date-time counted as Zones counts them, and back.
std::int64_t SecondsOf(const DateTime& t);
DateTime DateTimeOfSeconds(std::int64_t seconds);

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_ZONES_H_
