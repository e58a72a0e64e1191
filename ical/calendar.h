// iCalendar (RFC 5545) text made by libical: the calendar's head and tail,
// and one component for each item, written one after another so that a
// calendar of any size is never held whole.
#ifndef MIRAVEL_ICAL_CALENDAR_H_
#define MIRAVEL_ICAL_CALENDAR_H_

#include <string>
#include <string_view>

#include "convert/item.h"

typedef struct _icaltimezone icaltimezone;

namespace miravel::ical {

using miravel::Date;
using miravel::DateTime;
using miravel::Item;

// The zone of libical's built-in data with this IANA name ("Asia/Tokyo");
// null for a name it does not have.
icaltimezone* BuiltinZone(const std::string& name);

// The component that items of a kind are written as and read from:
// "VEVENT" for schedule entries and anniversaries, "VTODO" for tasks.
std::string_view ComponentName(Item::Kind kind);

struct ComponentInfo {
  std::string uid;
  std::string summary;   // UTF-8; written where empty too
  std::string category;  // UTF-8; none written where empty
  Date stamped;          // the run date, for DTSTAMP
};

class CalendarMaker {
 public:
  // Times in `zone` (from BuiltinZone), or floating ones where null.
  explicit CalendarMaker(icaltimezone* zone = nullptr) : zone_(zone) {}

  // BEGIN:VCALENDAR, the calendar's properties and the zone's VTIMEZONE,
  // each line ending in CR LF.
  std::string Head() const;
  // END:VCALENDAR with its CR LF.
  static std::string_view Tail();

  // A VEVENT (schedule entries, all-day where they cover whole days;
  // all-day anniversaries, yearly or once) or a VTODO (tasks), folded at
  // 75 octets between characters. A day's instant (DTSTAMP, COMPLETED) is
  // the zone's midnight that day, or 12:00 UTC, which is the same day from
  // UTC-11 to UTC+11; DTSTAMP is never before COMPLETED.
  std::string Component(const Item& item, const ComponentInfo& info) const;

 private:
  icaltimezone* zone_;
};

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_CALENDAR_H_
