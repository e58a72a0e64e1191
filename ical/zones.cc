#include "ical/zones.h"

#include <libical/ical.h>

#include "ical/calendar.h"
#include "ical/handles.h"

namespace miravel::ical {

std::int64_t SecondsOf(const DateTime& t) {
  return DayNumber(t.date) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

DateTime DateTimeOfSeconds(std::int64_t seconds) { return AddSeconds({{1970, 1, 1}, 0, 0, 0}, seconds); }

namespace {

DateTime FieldsOf(const icaltimetype& t) {
  return {{t.year, t.month, t.day}, t.is_date ? 0 : t.hour, t.is_date ? 0 : t.minute, t.is_date ? 0 : t.second};
}

}  // namespace

Zones::Zones(const std::string& target, std::function<std::optional<LocalTime>(std::int64_t)> system_local)
    : target_(BuiltinZone(target)), system_local_(std::move(system_local)) {}

Zones::~Zones() = default;

void Zones::Add(const std::string& vtimezone) {
  ComponentPtr c(icalparser_parse_string(vtimezone.c_str()));
  if (c == nullptr) return;
  icalproperty* property = icalcomponent_get_first_property(c.get(), ICAL_TZID_PROPERTY);
  const char* tzid = property == nullptr ? nullptr : icalproperty_get_tzid(property);
  if (tzid == nullptr || own_.count(tzid) != 0) return;
  std::string name = tzid;
  ZonePtr zone(icaltimezone_new());
  if (!icaltimezone_set_component(zone.get(), c.get())) return;
  c.release();  // the zone's now
  own_.emplace(std::move(name), std::move(zone));
}

icaltimezone* Zones::ZoneOf(icalproperty* property, bool* unknown) const {
  *unknown = false;
  icalparameter* param = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
  if (param == nullptr) return nullptr;
  const char* tzid = icalparameter_get_tzid(param);
  if (tzid == nullptr) return nullptr;
  auto own = own_.find(tzid);
  if (own != own_.end()) return own->second.get();
  // A TZID without its VTIMEZONE: an IANA name, or libical's own prefixed one.
  icaltimezone* builtin = icaltimezone_get_builtin_timezone(tzid);
  if (builtin == nullptr) builtin = icaltimezone_get_builtin_timezone_from_tzid(tzid);
  if (builtin == nullptr) *unknown = true;
  return builtin;
}

CalendarTime Zones::TimeOf(const icaltimetype& t, icaltimezone* zone, bool unknown) {
  if (t.is_date) return {CalendarTime::Kind::kDate, SecondsOf(FieldsOf(t)), false};
  if (icaltime_is_utc(t)) return {CalendarTime::Kind::kInstant, SecondsOf(FieldsOf(t)), false};
  if (zone == nullptr) return {CalendarTime::Kind::kFloating, SecondsOf(FieldsOf(t)), unknown};
  icaltimetype zoned = t;
  int daylight = 0;
  int offset = icaltimezone_get_utc_offset(zone, &zoned, &daylight);
  return {CalendarTime::Kind::kInstant, SecondsOf(FieldsOf(t)) - offset, false};
}

DateTime Zones::Local(const CalendarTime& t) const {
  if (t.kind != CalendarTime::Kind::kInstant) return DateTimeOfSeconds(t.seconds);
  if (target_ != nullptr) {
    DateTime utc = DateTimeOfSeconds(t.seconds);
    icaltimetype u = icaltime_null_time();
    u.year = utc.date.year, u.month = utc.date.month, u.day = utc.date.day;
    u.hour = utc.hour, u.minute = utc.minute, u.second = utc.second;
    int daylight = 0;
    return DateTimeOfSeconds(t.seconds + icaltimezone_get_utc_offset_of_utc_time(target_, &u, &daylight));
  }
  // The system's zone, as the platform knows it.
  std::optional<LocalTime> local = system_local_ ? system_local_(t.seconds) : std::nullopt;
  if (!local) return DateTimeOfSeconds(t.seconds);
  return {{local->date.year, local->date.month, local->date.day}, local->hour, local->minute, local->second};
}

}  // namespace miravel::ical
