/*
 * Turns calendar values into seconds, and those into wall-clock times of one target zone. ZoneOf
 * finds the rules for a property's TZID, TimeOf applies them to get an instant, and Local shows
 * that instant in the target zone. A VTIMEZONE has to go through Add before ZoneOf is asked for
 * its TZID, or a built-in zone of that name may answer instead.
 */
#include "ical/zones.h"

#include <libical/ical.h>

#include "ical/calendar.h"

namespace miravel::ical {

std::int64_t SecondsOf(const DateTime& t) {
  return DayNumber(t.date) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

DateTime DateTimeOfSeconds(std::int64_t seconds) { return AddSeconds({{1970, 1, 1}, 0, 0, 0}, seconds); }

Zones::Zones(const std::string& target, std::function<std::optional<LocalTime>(std::int64_t)> system_local,
             Work& work)
    : work_(work), system_local_(std::move(system_local)) {
  // Target, UTC flag and lack all stay unset here, which sends Local to system_local_.
  if (target.empty()) return;
  icaltimezone* zone = BuiltinZone(target);
  // UTC is libical's own zone, with no VTIMEZONE: instants as they are.
  target_utc_ = zone != nullptr && icaltimezone_get_component(zone) == nullptr;
  if (zone != nullptr && !target_utc_) target_ = ZoneRules::Of(icaltimezone_get_component(zone), &held_);
  lacks_target_ = target_ == nullptr && !target_utc_;
}

Zones::~Zones() = default;

bool Zones::Add(icalcomponent* vtimezone) {
  icalproperty* property = icalcomponent_get_first_property(vtimezone, ICAL_TZID_PROPERTY);
  const char* tzid = property == nullptr ? nullptr : icalproperty_get_tzid(property);
  // The first VTIMEZONE of a TZID wins. Tested before the limit, so a repeat is no failure even
  // when 256 are held.
  if (tzid == nullptr || own_.count(tzid) != 0) return true;
  if (own_.size() >= kMaxOwn) return false;
  if (std::unique_ptr<ZoneRules> zone = ZoneRules::Of(vtimezone, &held_)) own_[tzid] = std::move(zone);
  return true;
}

// libical's own zones are no calendar's: they stay, read once for a file
// of many calendars (at most one for each name libical knows).
void Zones::EndCalendar() { own_.clear(); }

// The maps keep ownership: a pointer into own_ dangles after EndCalendar, one into builtin_ lasts
// as long as this object.
ZoneRules* Zones::ZoneOf(icalproperty* property, bool* unknown) {
  *unknown = false;
  icalparameter* param = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
  const char* tzid = param == nullptr ? nullptr : icalparameter_get_tzid(param);
  if (tzid == nullptr) return nullptr;
  // The calendar's own definition goes first, as builtin_ may hold the same TZID from an earlier
  // calendar.
  auto own = own_.find(tzid);
  if (own != own_.end()) return own->second.get();
  auto known = builtin_.find(tzid);
  if (known != builtin_.end()) return known->second.get();
  // A TZID without its VTIMEZONE: an IANA name, or libical's own prefixed one.
  icaltimezone* builtin = icaltimezone_get_builtin_timezone(tzid);
  if (builtin == nullptr) builtin = icaltimezone_get_builtin_timezone_from_tzid(tzid);
  std::unique_ptr<ZoneRules> zone =
      builtin == nullptr ? nullptr : ZoneRules::Of(icaltimezone_get_component(builtin), &held_);
  // A failure is not remembered, so the same TZID is looked up afresh next time.
  if (zone == nullptr) {
    *unknown = true;
    return nullptr;
  }
  return (builtin_[tzid] = std::move(zone)).get();
}

CalendarTime Zones::TimeOf(const icaltimetype& t, ZoneRules* zone) {
  const std::int64_t wall = WallSecondsOf(t);
  // A date stays a date and a UTC time ignores `zone`, whatever TZID came with them.
  if (t.is_date) return {CalendarTime::Kind::kDate, wall};
  if (icaltime_is_utc(t)) return {CalendarTime::Kind::kInstant, wall};
  if (zone == nullptr) return {CalendarTime::Kind::kFloating, wall};
  // OffsetOf takes wall-clock seconds, OffsetAt in WallIn takes UTC ones. With an offset of 32400,
  // wall 32400 becomes instant 0, and WallIn turns 0 back into 32400.
  return {CalendarTime::Kind::kInstant, wall - zone->OffsetOf(wall, work_, &cut_)};
}

std::int64_t Zones::WallIn(ZoneRules* zone, std::int64_t utc) {
  return zone == nullptr ? utc : utc + zone->OffsetAt(utc, work_, &cut_);
}

DateTime Zones::Local(const CalendarTime& t) {
  if (t.kind != CalendarTime::Kind::kInstant || target_utc_) return DateTimeOfSeconds(t.seconds);
  if (target_ != nullptr) return DateTimeOfSeconds(WallIn(target_.get(), t.seconds));
  // The system's zone, as the platform knows it.
  std::optional<LocalTime> local = system_local_ ? system_local_(t.seconds) : std::nullopt;
  // Without an answer from the system, the instant is given as its UTC wall-clock time.
  if (!local) return DateTimeOfSeconds(t.seconds);
  return {{local->date.year, local->date.month, local->date.day}, local->hour, local->minute, local->second};
}

}  // namespace miravel::ical
