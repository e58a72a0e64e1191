#include "ical/occurrences.h"

#include <libical/ical.h>

#include <algorithm>

#include "ical/handles.h"

namespace miravel::ical {
namespace {

// How many instances the iterator is asked for at most, in the window or
// before it, so that a rule of every second ends.
constexpr std::size_t kMaxSteps = 2000000;
// Zones lie within a day of UTC: the window in the event's own time is
// widened by that, and each entry's local date tested.
constexpr std::int64_t kMargin = 2 * 86400;

struct Candidate {
  CalendarTime time;
  Date day;  // the date as the event writes it
};

// The value of a time in the event's own terms at `seconds` of its kind.
icaltimetype WallTime(std::int64_t seconds, const icaltimetype& like, icaltimezone* zone) {
  if (zone != nullptr || icaltime_is_utc(like)) {
    DateTime utc = DateTimeOfSeconds(seconds);
    icaltimetype u = icaltime_null_time();
    u.year = utc.date.year, u.month = utc.date.month, u.day = utc.date.day;
    u.hour = utc.hour, u.minute = utc.minute, u.second = utc.second;
    int daylight = 0;
    if (zone != nullptr) seconds += icaltimezone_get_utc_offset_of_utc_time(zone, &u, &daylight);
  }
  DateTime wall = DateTimeOfSeconds(seconds);
  icaltimetype t = like;
  t.year = wall.date.year, t.month = wall.date.month, t.day = wall.date.day;
  if (!t.is_date) t.hour = wall.hour, t.minute = wall.minute, t.second = wall.second;
  return t;
}

Candidate Make(const icaltimetype& t, icaltimezone* zone) {
  return {Zones::TimeOf(t, zone, false), {t.year, t.month, t.day}};
}

}  // namespace

Occurrences Expand(icalcomponent* event, const icaltimetype& start, icaltimezone* zone, const Zones& zones,
                   const Date& from, const Date& to) {
  const std::int64_t lo = SecondsOf({from, 0, 0, 0}) - kMargin;
  const std::int64_t hi = SecondsOf({DateOfDay(DayNumber(to) + 1), 0, 0, 0}) + kMargin;
  Occurrences out;
  std::vector<Candidate> found;
  icaltimetype first = start;
  first.zone = zone;
  bool ruled = false;
  for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p != nullptr;
       p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
    ruled = true;
    icalrecurrencetype rule = icalproperty_get_rrule(p);
    RecurIteratorPtr it(icalrecur_iterator_new(rule, first));
    if (it == nullptr) continue;
    // Straight to the window, where the rule lets the iterator skip.
    CalendarTime at = Zones::TimeOf(first, zone, false);
    if (rule.count == 0 && at.seconds < lo) icalrecur_iterator_set_start(it.get(), WallTime(lo, first, zone));
    std::size_t steps = 0;
    for (icaltimetype t = icalrecur_iterator_next(it.get()); !icaltime_is_null_time(t);
         t = icalrecur_iterator_next(it.get())) {
      if (++steps > kMaxSteps) {
        out.limited = true;
        break;
      }
      Candidate c = Make(t, zone);
      if (c.time.seconds > hi) break;
      if (c.time.seconds >= lo) found.push_back(c);
      if (found.size() > 4 * kMaxEntries) break;
    }
  }
  if (!ruled) found.push_back(Make(first, zone));
  for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p != nullptr;
       p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
    icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
    icaltimetype t = icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
    bool unknown = false;
    found.push_back(Make(t, zones.ZoneOf(p, &unknown)));
  }
  std::vector<Candidate> excluded;
  for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p != nullptr;
       p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
    bool unknown = false;
    icaltimetype t = icalproperty_get_exdate(p);
    Candidate c = Make(t, zones.ZoneOf(p, &unknown));
    if (t.is_date) c.time.kind = CalendarTime::Kind::kDate;
    excluded.push_back(c);
  }
  auto is_excluded = [&](const Candidate& c) {
    for (const Candidate& x : excluded) {
      // An EXDATE that is a date takes out that day's instance.
      if (x.time.kind == CalendarTime::Kind::kDate ? x.day == c.day : x.time.seconds == c.time.seconds) return true;
    }
    return false;
  };
  std::stable_sort(found.begin(), found.end(),
                   [](const Candidate& a, const Candidate& b) { return a.time.seconds < b.time.seconds; });
  for (std::size_t i = 0; i < found.size(); ++i) {
    const Candidate& c = found[i];
    if (i > 0 && c.time.seconds == found[i - 1].time.seconds) continue;
    if (is_excluded(c)) continue;
    Date day = zones.Local(c.time).date;
    if (day < from || to < day) continue;
    if (out.starts.size() == kMaxEntries) {
      out.limited = true;
      break;
    }
    out.starts.push_back(c.time);
  }
  return out;
}

}  // namespace miravel::ical
