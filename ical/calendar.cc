#include "ical/calendar.h"

#include <libical/ical.h>

#include "ical/calendar_module.h"
#include "ical/handles.h"

namespace miravel::ical {
namespace {

int MidnightOffset(const void* zone, int year, int month, int day) noexcept {
  icaltimetype midnight = icaltime_null_time();
  midnight.year = year, midnight.month = month, midnight.day = day;
  int daylight = 0;
  return icaltimezone_get_utc_offset(static_cast<icaltimezone*>(const_cast<void*>(zone)), &midnight, &daylight);
}

icalcomponent_kind ComponentKind(Item::Kind kind) {
  switch (kind) {
    case Item::kEvent:
    case Item::kAnniversary:
      return ICAL_VEVENT_COMPONENT;
    case Item::kTask:
      return ICAL_VTODO_COMPONENT;
  }
  return ICAL_NO_COMPONENT;
}

}  // namespace

icaltimezone* BuiltinZone(const std::string& name) {
  if (name.empty()) return nullptr;
  return icaltimezone_get_builtin_timezone(name.c_str());
}

bool ZoneKnown(const std::string& name) { return BuiltinZone(name) != nullptr; }

std::string_view ComponentName(Item::Kind kind) { return icalcomponent_kind_to_string(ComponentKind(kind)); }

bool ZoneForExport(const std::string& name, ExportZone& out) {
  icaltimezone* zone = BuiltinZone(name);
  if (zone == nullptr) return false;
  out.midnight_offset = MidnightOffset;
  out.zone = zone;
  // UTC ("UTC", "GMT") is libical's own zone, with no VTIMEZONE to give.
  if (icaltimezone_get_component(zone) == nullptr) {
    out.utc = true;
    return true;
  }
  // Known by its IANA name, as every calendar knows it, rather than
  // libical's own prefixed TZID. Its location is read once its data is
  // loaded, which makes it anew.
  ComponentPtr vtimezone(icalcomponent_new_clone(icaltimezone_get_component(zone)));
  const char* location = icaltimezone_get_location(zone);
  icalproperty_set_tzid(icalcomponent_get_first_property(vtimezone.get(), ICAL_TZID_PROPERTY), location);
  out.vtimezone = TextPtr(icalcomponent_as_ical_string_r(vtimezone.get())).get();
  ParameterPtr tzid(icalparameter_new_tzid(location));
  out.parameter = TextPtr(icalparameter_as_ical_string_r(tzid.get())).get();
  return true;
}

}  // namespace miravel::ical
