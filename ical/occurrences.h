// The single entries of a recurring event: its RRULE's instances, by
// libical's recurrence iterator, with its RDATEs and without its EXDATEs,
// on the days of a window.
#ifndef MIRAVEL_ICAL_OCCURRENCES_H_
#define MIRAVEL_ICAL_OCCURRENCES_H_

#include <vector>

#include "ical/zones.h"

typedef struct icalcomponent_impl icalcomponent;

namespace miravel::ical {

struct Occurrences {
  // In order, each the start of one entry.
  std::vector<CalendarTime> starts;
  // More than kMaxEntries fell in the window (or the iterator went on too
  // long): the first kMaxEntries are kept.
  bool limited = false;
};

inline constexpr std::size_t kMaxEntries = 10000;

// The starts of `event` whose local date lies from `from` to `to`. Its
// DTSTART is `start` in `zone` (null: floating, UTC or a date).
Occurrences Expand(icalcomponent* event, const icaltimetype& start, icaltimezone* zone, const Zones& zones,
                   const Date& from, const Date& to);

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_OCCURRENCES_H_
