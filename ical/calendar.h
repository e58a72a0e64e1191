// What libical knows of calendars: the zones of its built-in data, by
// their IANA names, what an export takes of one, and the component each
// kind of item is.
#ifndef MIRAVEL_ICAL_CALENDAR_H_
#define MIRAVEL_ICAL_CALENDAR_H_

#include <string>
#include <string_view>

#include "convert/item.h"
#include "ical/export_zone.h"

typedef struct _icaltimezone icaltimezone;

namespace miravel::ical {

// The zone of this IANA name ("Asia/Tokyo"); null for a name libical
// does not have.
icaltimezone* BuiltinZone(const std::string& name);

// What an export writes of the zone of this name, made by libical once;
// false for a name it does not have.
bool ZoneForExport(const std::string& name, ExportZone& zone);

// The component that items of a kind are written as and read from:
// "VEVENT" for schedule entries and anniversaries, "VTODO" for tasks.
std::string_view ComponentName(Item::Kind kind);

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_CALENDAR_H_
