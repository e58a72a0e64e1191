// A time zone as its VTIMEZONE tells it: the onsets of each STANDARD and
// DAYLIGHT observance (its DTSTART, RDATEs and RRULE, by Recurrence) as
// changes of offset, in order, taken only as far as the times asked about
// need, and from them the offset at an instant or of a wall-clock time.
#ifndef MIRAVEL_ICAL_ZONE_RULES_H_
#define MIRAVEL_ICAL_ZONE_RULES_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ical/recurrence.h"
#include "ical/work.h"

typedef struct icalcomponent_impl icalcomponent;
struct icaltimetype;

namespace miravel::ical {

// A value's wall-clock time in seconds counted as SecondsOf counts them
// (zones.h); a date at its midnight.
std::int64_t WallSecondsOf(const icaltimetype& t);

class ZoneRules {
 public:
  // The changes all zones of a run may hold at once: 16 bytes each.
  static constexpr std::size_t kMaxChanges = std::size_t{1} << 18;

  // None where the component has no observance with a DTSTART and a
  // TZOFFSETTO. `held` counts the changes of every zone that shares it.
  static std::unique_ptr<ZoneRules> Of(icalcomponent* vtimezone, std::size_t* held);
  ~ZoneRules();

  // Seconds east of UTC at an instant (seconds since 1970 UTC), and of a
  // wall-clock time as RFC 5545 reads one: in a gap, the offset before
  // it; in an overlap, its first occurrence's. *cut is set where the
  // changes that would tell were left out (`work` spent, or too many held):
  // the last change known then holds on.
  int OffsetAt(std::int64_t utc, Work& work, bool* cut);
  int OffsetOf(std::int64_t wall, Work& work, bool* cut);

 private:
  struct Observance {
    int from = 0, to = 0;
    std::int64_t start = 0;  // wall-clock, before the change
    std::vector<std::int64_t> dates;  // RDATEs, wall-clock, in order
    std::size_t next_date = 0;
    std::optional<Recurrence> rule;
    std::optional<std::int64_t> pending;  // the rule's next onset, not yet taken
    bool started = false;
  };
  struct Change {
    std::int64_t utc;
    std::int32_t from, to;
  };

  ZoneRules() = default;
  // Takes every onset up to `wall`.
  void Cover(std::int64_t wall, Work& work);

  std::vector<Observance> observances_;
  std::vector<Change> changes_;
  std::int64_t covered_ = INT64_MIN;  // every onset up to here is taken
  int earliest_from_ = 0;             // the offset before any change
  bool cut_ = false;
  std::size_t* held_ = nullptr;
};

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_ZONE_RULES_H_
