// iCalendar (RFC 5545) text made by libical: the calendar's head and tail,
// and one component for each item, written one after another so that a
// calendar of any size is never held whole.
//
// Where libical is a shared library (Debian's), these live in a module of
// their own (miravel-ical.so), which the export loads when it first runs:
// libical and ICU, which it pulls in, take longer to load than a small
// file takes to convert. The export reaches them through the table the
// module hands out, as it does where they are linked in.
#ifndef MIRAVEL_ICAL_CALENDAR_H_
#define MIRAVEL_ICAL_CALENDAR_H_

#include <cstddef>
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
inline std::string_view CalendarTail() { return "END:VCALENDAR\r\n"; }

struct ComponentInfo {
  std::string uid;
  std::string summary;  // UTF-8
  Date stamped;         // DTSTAMP, at 00:00:00 UTC
};

// A VEVENT (schedule entries, yearly all-day anniversaries) or a VTODO
// (tasks), folded at 75 octets between characters.
std::string Component(const Item& item, const ComponentInfo& info);

// What the module's functions write their text to, in one piece or more.
struct TextSink {
  void* to;
  void (*put)(void* to, const char* bytes, std::size_t n);
};

// The module's functions. Only plain values and what the caller owns cross
// between the two, and nothing thrown does: a program may carry its own
// copy of the C++ runtime, the module uses the system's. False: the text
// could not be made (memory ran out).
struct CalendarFunctions {
  bool (*head)(TextSink sink);
  bool (*component)(const Item& item, const ComponentInfo& info, TextSink sink);
};

// The module's one function, by which its loader finds the others.
inline constexpr const char* kCalendarFunctions = "miravel_calendar_functions";
extern "C" const CalendarFunctions* miravel_calendar_functions();

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_CALENDAR_H_
