// The times of a calendar read into one local zone: the calendar's own
// VTIMEZONEs, libical's built-in zones for TZIDs it names without one,
// and the zone the records are written in, each read by ZoneRules.
#ifndef MIRAVEL_ICAL_ZONES_H_
#define MIRAVEL_ICAL_ZONES_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "convert/item.h"
#include "ical/work.h"
#include "ical/zone_rules.h"
#include "platform/env.h"

typedef struct icalproperty_impl icalproperty;
typedef struct icalcomponent_impl icalcomponent;
struct icaltimetype;

namespace miravel::ical {

// A time of a calendar as a number of seconds: of an instant since 1970
// UTC (a UTC time, or one with a TZID), or of a wall-clock time counted
// the same way (a floating time, a date at its midnight).
struct CalendarTime {
  enum class Kind { kDate, kFloating, kInstant };
  Kind kind = Kind::kFloating;
  std::int64_t seconds = 0;
};

class Zones {
 public:
  // The VTIMEZONEs one calendar may hold at once.
  static constexpr std::size_t kMaxOwn = 256;

  // `target`: an IANA name libical knows, or empty for the system's zone,
  // which `system_local` tells; a name whose rules cannot be had leaves
  // lacks_target() true, and nothing is to be read into it. Every zone's
  // changes are taken from `work`.
  Zones(const std::string& target, std::function<std::optional<LocalTime>(std::int64_t)> system_local,
        Work& work);
  ~Zones();
  Zones(const Zones&) = delete;
  Zones& operator=(const Zones&) = delete;
  bool lacks_target() const { return lacks_target_; }

  // Keeps a VTIMEZONE of the calendar under its TZID until the calendar
  // ends; false where kMaxOwn are held already.
  bool Add(icalcomponent* vtimezone);
  // The calendar has ended: its TZIDs name nothing from now on.
  void EndCalendar();

  // The zone of a property's TZID, or null for none or one not known
  // (*unknown then set).
  ZoneRules* ZoneOf(icalproperty* property, bool* unknown);

  // A value of the calendar as seconds, its TZID's zone given.
  CalendarTime TimeOf(const icaltimetype& t, ZoneRules* zone);
  // The wall-clock time of an instant in `zone`.
  std::int64_t WallIn(ZoneRules* zone, std::int64_t utc);
  // The wall-clock time in the target zone of a calendar time; a date or a
  // floating time as it is.
  DateTime Local(const CalendarTime& t);

  // Whether a zone answered, since the last call, past the changes it
  // could take (ZoneRules' cut).
  bool TakeCut() { return std::exchange(cut_, false); }

 private:
  std::size_t held_ = 0;  // outlives every zone that counts in it
  Work& work_;
  std::unique_ptr<ZoneRules> target_;  // null: the system's, or UTC
  bool target_utc_ = false;
  std::function<std::optional<LocalTime>(std::int64_t)> system_local_;
  std::map<std::string, std::unique_ptr<ZoneRules>> own_, builtin_;
  bool cut_ = false;
  bool lacks_target_ = false;
};

// Seconds of a wall-clock date-time counted as Zones counts them, and back.
std::int64_t SecondsOf(const DateTime& t);
DateTime DateTimeOfSeconds(std::int64_t seconds);

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_ZONES_H_
