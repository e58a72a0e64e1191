// The single entries of a recurring event: its RRULEs' instances (by
// Recurrence, in the wall-clock time of its DTSTART), DTSTART itself and
// its RDATEs, without its EXDATEs, on the days of a window.
#ifndef MIRAVEL_ICAL_OCCURRENCES_H_
#define MIRAVEL_ICAL_OCCURRENCES_H_

#include <vector>

#include "ical/work.h"
#include "ical/zones.h"

typedef struct icalcomponent_impl icalcomponent;

namespace miravel::ical {

struct Occurrences {
  // In order, each the start of one entry.
  std::vector<CalendarTime> starts;
  // More than kMaxEntries fell in the window, or the run's work ran out
  // before the window was done: what was found is kept.
  bool limited = false;
  // A rule that libical could not read.
  bool unreadable = false;
};

inline constexpr std::size_t kMaxEntries = 10000;

// The starts of `event` whose local date lies from `from` to `to`. Its
// DTSTART is `start`, in `zone` (null: floating, UTC or a date).
Occurrences Expand(icalcomponent* event, const icaltimetype& start, ZoneRules* zone, Zones& zones, Work& work,
                   const Date& from, const Date& to);

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_OCCURRENCES_H_
