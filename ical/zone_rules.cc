/*
 * Reads a VTIMEZONE into observances and answers what offset holds at a time. Each question first
 * has Cover turn the onsets up to that time, and some way past it, into changes sorted by UTC,
 * then searches those. Onsets stay in the wall clock before their change until Cover subtracts
 * that offset. Each observance remembers how far it has been read, so later questions go on from
 * there, and once a limit is hit no more changes are added.
 */
#include "ical/zone_rules.h"

#include <libical/ical.h>

#include <algorithm>

#include "convert/item.h"

namespace miravel::ical {
namespace {

constexpr std::int64_t kDay = 86400;
// How far past a time asked about the onsets are taken at once.
constexpr std::int64_t kAhead = 400 * kDay;

}  // namespace

std::int64_t WallSecondsOf(const icaltimetype& t) {
  std::int64_t day = DayNumber({t.year, t.month, t.day});
  return t.is_date ? day * kDay : day * kDay + t.hour * 3600 + t.minute * 60 + t.second;
}

std::unique_ptr<ZoneRules> ZoneRules::Of(icalcomponent* vtimezone, std::size_t* held) {
  std::unique_ptr<ZoneRules> zone(new ZoneRules);
  zone->held_ = held;
  std::int64_t earliest = INT64_MAX;
  for (icalcomponent* c = icalcomponent_get_first_component(vtimezone, ICAL_ANY_COMPONENT); c != nullptr;
       c = icalcomponent_get_next_component(vtimezone, ICAL_ANY_COMPONENT)) {
    icalcomponent_kind kind = icalcomponent_isa(c);
    if (kind != ICAL_XSTANDARD_COMPONENT && kind != ICAL_XDAYLIGHT_COMPONENT) continue;
    icalproperty* start = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
    icalproperty* to = icalcomponent_get_first_property(c, ICAL_TZOFFSETTO_PROPERTY);
    if (start == nullptr || to == nullptr) continue;
    icaltimetype dtstart = icalproperty_get_dtstart(start);
    if (icaltime_is_null_time(dtstart) || !IsRealDate({dtstart.year, dtstart.month, dtstart.day})) continue;
    Observance o;
    o.to = icalproperty_get_tzoffsetto(to);
    // A zone that never changes may have no TZOFFSETFROM, as some calendar programs write it.
    icalproperty* from = icalcomponent_get_first_property(c, ICAL_TZOFFSETFROM_PROPERTY);
    o.from = from != nullptr ? icalproperty_get_tzoffsetfrom(from) : o.to;
    o.start = WallSecondsOf(dtstart);
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(c, ICAL_RDATE_PROPERTY)) {
      icaltimetype t = icalproperty_get_rdate(p).time;
      if (icaltime_is_null_time(t) || !IsRealDate({t.year, t.month, t.day})) continue;
      // A date takes DTSTART's time; a UTC time is the onset itself.
      std::int64_t wall = t.is_date ? WallSecondsOf(t) + (o.start % kDay + kDay) % kDay : WallSecondsOf(t);
      // Cover subtracts `from` from each onset, so it is added to a UTC time here to come out
      // even.
      o.dates.push_back(icaltime_is_utc(t) ? wall + o.from : wall);
    }
    // Cover walks the dates with next_date and stops at the first one past its horizon, which
    // needs them in order.
    std::sort(o.dates.begin(), o.dates.end());
    if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY)) {
      icalrecurrencetype rule = icalproperty_get_rrule(p);
      std::optional<std::int64_t> until;
      if (!icaltime_is_null_time(rule.until)) {
        until = WallSecondsOf(rule.until) + (icaltime_is_utc(rule.until) ? o.from : 0);
      }
      o.rule = Recurrence::Of(rule, o.start, false, until);
    }
    // Times before the first change take the offset that the earliest observance changes from,
    // whatever the order of the components.
    if (o.start < earliest) earliest = o.start, zone->earliest_from_ = o.from;
    zone->observances_.push_back(std::move(o));
  }
  if (zone->observances_.empty()) return nullptr;
  return zone;
}

// Gives this zone's changes back to the shared count, which must therefore outlive the zone.
ZoneRules::~ZoneRules() { *held_ -= changes_.size(); }

// Does nothing for a time already covered. Otherwise it reads 400 days further than asked, so that
// nearby times need no new expansion.
void ZoneRules::Cover(std::int64_t wall, Work& work) {
  if (wall <= covered_ || cut_) return;
  const std::int64_t horizon = wall + kAhead;
  const std::size_t before = changes_.size();
  auto add = [&](const Observance& o, std::int64_t onset) {
    if (*held_ >= kMaxChanges || !work.Take()) {
      cut_ = true;
      return;
    }
    changes_.push_back({onset - o.from, o.from, o.to});
    ++*held_;
  };
  for (Observance& o : observances_) {
    if (!o.started && o.start <= horizon) {
      o.started = true;
      add(o, o.start);
    }
    for (; o.next_date < o.dates.size() && o.dates[o.next_date] <= horizon && !cut_; ++o.next_date) {
      add(o, o.dates[o.next_date]);
    }
    if (!o.rule) continue;
    while (!cut_) {
      // Next may return an onset past the horizon and will not return it again, so it waits in
      // pending for a later call.
      if (!o.pending) o.pending = o.rule->Next(work, horizon);
      if (!o.pending || *o.pending > horizon) break;
      // DTSTART is the rule's first onset, taken above.
      if (*o.pending != o.start) add(o, *o.pending);
      o.pending.reset();
    }
    if (o.rule->cut()) cut_ = true;
  }
  auto earlier = [](const Change& a, const Change& b) { return a.utc < b.utc; };
  // Only the new tail is sorted, then merged with the older changes. The merge is needed because
  // the horizon is in wall-clock time: with different offsets, a new onset can come before an old
  // one in UTC.
  std::sort(changes_.begin() + static_cast<std::ptrdiff_t>(before), changes_.end(), earlier);
  std::inplace_merge(changes_.begin(), changes_.begin() + static_cast<std::ptrdiff_t>(before), changes_.end(),
                     earlier);
  // After a cut covered_ stays where it was, which is how the callers know that a later time may
  // lack changes.
  if (!cut_) covered_ = horizon;
}

int ZoneRules::OffsetAt(std::int64_t utc, Work& work, bool* cut) {
  // Cover counts in wall-clock time, which may be ahead of UTC by the offset; the two days leave
  // room for that.
  Cover(utc + 2 * kDay, work);
  if (cut_ && utc + 2 * kDay > covered_) *cut = true;
  auto after = std::upper_bound(changes_.begin(), changes_.end(), utc,
                                [](std::int64_t t, const Change& c) { return t < c.utc; });
  // The change just before the first later one is in effect, and one at exactly `utc` already
  // counts.
  return after == changes_.begin() ? earliest_from_ : std::prev(after)->to;
}

int ZoneRules::OffsetOf(std::int64_t wall, Work& work, bool* cut) {
  Cover(wall + 2 * kDay, work);
  if (cut_ && wall + 2 * kDay > covered_) *cut = true;
  // A change is in effect from the later of its two readings of the clock:
  // the time a gap skips keeps the offset before it, and the time an
  // overlap repeats is read the first time.
  std::size_t lo = 0, hi = changes_.size();
  while (lo < hi) {
    std::size_t mid = lo + (hi - lo) / 2;
    const Change& c = changes_[mid];
    // From +1 to +2 hours at 01:00 UTC, the readings are 02:00 and 03:00, so 02:30 in the gap
    // keeps +1. From +2 back to +1 at 01:00 UTC, they are 03:00 and 02:00, so the repeated 02:30
    // is still read at +2.
    if (c.utc + std::max(c.from, c.to) <= wall) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo == 0 ? earliest_from_ : changes_[lo - 1].to;
}

}  // namespace miravel::ical
