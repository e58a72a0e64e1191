#include "ical/occurrences.h"

#include <libical/ical.h>

#include <algorithm>

#include "ical/recurrence.h"

namespace miravel::ical {
namespace {

constexpr std::int64_t kDay = 86400;
// Zones lie within a day of UTC: the window in the event's own time is
// widened by that, and each entry's local date tested.
constexpr std::int64_t kMargin = 2 * kDay;

std::int64_t DayOf(std::int64_t seconds) { return seconds / kDay - (seconds % kDay < 0); }

struct Candidate {
  CalendarTime time;
  std::int64_t day;  // the day as the event writes it
};

bool Excluded(const Candidate& c, const std::vector<std::int64_t>& excluded,
              const std::vector<std::int64_t>& excluded_days) {
  return std::binary_search(excluded.begin(), excluded.end(), c.time.seconds) ||
         std::binary_search(excluded_days.begin(), excluded_days.end(), c.day);
}

void ByTime(std::vector<Candidate>& found) {
  std::stable_sort(found.begin(), found.end(),
                   [](const Candidate& a, const Candidate& b) { return a.time.seconds < b.time.seconds; });
}

// The rules' instances cut to the earliest, once they are many: each rule
// keeps as many as can be written, and an event of a thousand rules would
// hold a thousand times that. Kept up to the first instance past the
// kMaxEntries that the entries take (one of each time, none excluded):
// nothing later can be written, and that one still tells there were more.
void KeepEarliest(std::vector<Candidate>& found, std::size_t wanted, const std::vector<std::int64_t>& excluded,
                  const std::vector<std::int64_t>& excluded_days) {
  ByTime(found);
  std::size_t kept = 0, taken = 0;
  for (std::size_t i = 0; i < found.size() && taken <= kMaxEntries && kept < wanted; ++i) {
    if (kept > 0 && found[i].time.seconds == found[kept - 1].time.seconds) continue;
    if (!Excluded(found[i], excluded, excluded_days)) ++taken;
    found[kept++] = found[i];
  }
  found.resize(kept);
}

// A rule's UNTIL in the wall-clock time of the event's DTSTART: a date
// ends with its day, a UTC time is read in the event's zone.
std::optional<std::int64_t> UntilOf(const icaltimetype& until, const icaltimetype& start, ZoneRules* zone,
                                    Zones& zones) {
  if (icaltime_is_null_time(until)) return std::nullopt;
  const std::int64_t wall = WallSecondsOf(until);
  if (until.is_date && !start.is_date) return wall + kDay - 1;
  if (icaltime_is_utc(until) && !start.is_date) return zones.WallIn(zone, wall);
  return wall;
}

}  // namespace

Occurrences Expand(icalcomponent* event, const icaltimetype& start, ZoneRules* zone, Zones& zones, Work& work,
                   const Date& from, const Date& to) {
  const std::int64_t lo = SecondsOf({from, 0, 0, 0}) - kMargin;
  const std::int64_t hi = SecondsOf({DateOfDay(DayNumber(to) + 1), 0, 0, 0}) + kMargin;
  const std::int64_t first = WallSecondsOf(start);
  icaltimetype wall = start;
  if (icaltime_is_utc(start)) zone = nullptr;
  // A wall-clock time of the rule as the calendar time it stands for.
  auto at = [&](std::int64_t seconds) -> Candidate {
    DateTime t = DateTimeOfSeconds(seconds);
    wall.year = t.date.year, wall.month = t.date.month, wall.day = t.date.day;
    wall.hour = t.hour, wall.minute = t.minute, wall.second = t.second;
    return {zones.TimeOf(wall, zone), DayOf(seconds)};
  };
  Occurrences out;
  // An EXDATE that is a date takes out that day's instance.
  std::vector<std::int64_t> excluded, excluded_days;
  for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p != nullptr;
       p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
    icaltimetype t = icalproperty_get_exdate(p);
    if (icaltime_is_null_time(t)) continue;
    bool unknown = false;
    if (t.is_date) {
      excluded_days.push_back(DayOf(WallSecondsOf(t)));
    } else {
      excluded.push_back(zones.TimeOf(t, zones.ZoneOf(p, &unknown)).seconds);
    }
  }
  std::sort(excluded.begin(), excluded.end());
  std::sort(excluded_days.begin(), excluded_days.end());
  auto in_window = [&](const CalendarTime& t) {
    Date day = zones.Local(t).date;
    return day < from ? -1 : to < day ? 1 : 0;
  };
  // DTSTART is the first instance, whatever the rules say, but for a
  // rule that ends before it.
  std::vector<Candidate> found;
  bool first_counts = true;
  // Each rule's instances in the window, as many as can be written, and
  // one more to tell that there were more.
  const std::size_t wanted = kMaxEntries + excluded.size() + excluded_days.size() + 1;
  for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p != nullptr;
       p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
    icalrecurrencetype rule = icalproperty_get_rrule(p);
    std::optional<std::int64_t> until = UntilOf(rule.until, start, zone, zones);
    if (until && *until < first) first_counts = false;
    std::optional<Recurrence> r = Recurrence::Of(rule, first, start.is_date, until);
    if (!r) {
      out.unreadable = true;
      return out;
    }
    // Straight to the window, where the rule lets it go there.
    r->SkipTo(lo);
    std::size_t kept = 0;
    while (std::optional<std::int64_t> t = r->Next(work, hi)) {
      if (*t > hi) break;
      if (*t < lo) continue;
      Candidate c = at(*t);
      int where = in_window(c.time);
      if (where > 0) break;
      if (where < 0) continue;
      found.push_back(c);
      if (++kept == wanted) break;
    }
    if (r->cut()) out.limited = true;
    if (found.size() > 2 * wanted) KeepEarliest(found, wanted, excluded, excluded_days);
  }
  if (first_counts) found.push_back(at(first));
  for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p != nullptr;
       p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
    icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
    icaltimetype t = icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
    if (icaltime_is_null_time(t)) continue;
    bool unknown = false;
    found.push_back({zones.TimeOf(t, zones.ZoneOf(p, &unknown)), DayOf(WallSecondsOf(t))});
  }
  ByTime(found);
  for (std::size_t i = 0; i < found.size(); ++i) {
    const Candidate& c = found[i];
    if (i > 0 && c.time.seconds == found[i - 1].time.seconds) continue;
    if (Excluded(c, excluded, excluded_days)) continue;
    if (in_window(c.time) != 0) continue;
    if (out.starts.size() == kMaxEntries) {
      out.limited = true;
      break;
    }
    out.starts.push_back(c.time);
  }
  return out;
}

}  // namespace miravel::ical
