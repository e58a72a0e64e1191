// iCalendar (RFC 5545) text made by libical: the calendar's head and tail,
// and one component for each item, written one after another so that a
// calendar of any size is never held whole.
#ifndef MIRAVEL_ICAL_CALENDAR_H_
#define MIRAVEL_ICAL_CALENDAR_H_

#include <string>
#include <string_view>

#include "convert/item.h"

namespace miravel::ical {

using miravel::Date;
using miravel::DateTime;
using miravel::Item;

// BEGIN:VCALENDAR and the calendar's properties, each line ending in CR LF.
std::string CalendarHead();
// END:VCALENDAR with its CR LF.
std::string_view CalendarTail();

struct ComponentInfo {
  std::string uid;
  std::string summary;  // UTF-8
  Date stamped;         // DTSTAMP, at 00:00:00 UTC
};

// A VEVENT (schedule entries, yearly all-day anniversaries) or a VTODO
// (tasks), folded at 75 octets between characters.
std::string Component(const Item& item, const ComponentInfo& info);

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_CALENDAR_H_
