// What makes a component broken although libical reads it: a date or a
// time that no calendar has (30 February, month 13, hour 25), a negative
// duration, a rule libical could not read. (An end before its start is
// told by the times once read into their zones.)
#ifndef MIRAVEL_ICAL_BROKEN_H_
#define MIRAVEL_ICAL_BROKEN_H_

#include <optional>
#include <string>

typedef struct icalcomponent_impl icalcomponent;

namespace miravel::ical {

struct Broken {
  std::string word;  // for the check report: "date", "time", "end", "duration", "rule"
  std::string text;  // why, UTF-8: DTSTART「20270230T100000」は暦にない日付です
};

// The first thing broken in `component`'s times, or none.
std::optional<Broken> BrokenTimes(icalcomponent* component);

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_BROKEN_H_
