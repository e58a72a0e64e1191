// The instances of one recurrence rule (an RRULE as libical reads it) in
// wall-clock time, from the DTSTART's: period after period of the rule's
// frequency and interval, each period's days and times those its BYxxx
// parts let through (each missing one taken from DTSTART, as RFC 5545
// says), BYSETPOS among them, up to COUNT or UNTIL, in years 1 to 9999.
//
// Bounded: every period, day and instance looked at is a step of the
// run's Work, a day or an hour that a rule's parts leave out is passed
// over whole, and a rule that counts no instances goes straight to the
// period that holds the first time wanted.
#ifndef MIRAVEL_ICAL_RECURRENCE_H_
#define MIRAVEL_ICAL_RECURRENCE_H_

#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

#include "ical/work.h"

struct icalrecurrencetype;

namespace miravel::ical {

class Recurrence {
 public:
  // `start`: DTSTART in wall-clock seconds (SecondsOf), midnight for a
  // date, whose rules then have no times of their own; `until`: the last
  // time an instance may have, in the same clock. None for a rule libical
  // could not read.
  static std::optional<Recurrence> Of(const icalrecurrencetype& rule, std::int64_t start, bool date,
                                      std::optional<std::int64_t> until);

  // Passes over the periods that end before `wall` where that loses no
  // count: the rule has no COUNT, or each of its periods holds one instance.
  void SkipTo(std::int64_t wall);

  // The next instance, in order; none at the rule's end, once `work` is
  // spent (cut() is then true), or where the next period begins after
  // `horizon` (a later call with a later one goes on from there).
  std::optional<std::int64_t> Next(Work& work, std::int64_t horizon);
  bool cut() const { return cut_; }

 private:
  enum class Unit { kSecond, kMinute, kHour, kDay, kWeek, kMonth, kYear };
  struct ByDay {
    int weekday;  // 0 Monday to 6 Sunday
    int nth;      // 0: every one
  };

  Recurrence() = default;

  // The first second of period `k`; the period that holds `wall`.
  std::int64_t PeriodStart(std::int64_t k) const;
  std::int64_t PeriodOf(std::int64_t wall) const;
  std::int64_t WeekStart(std::int64_t day) const;
  // Fills the days and instances of period period_ or the first after it
  // that has any; false where there is none up to `horizon`.
  bool FillPeriod(Work& work, std::int64_t horizon);
  // The candidate days of the period as day numbers, in order.
  void DaysOfPeriod(Work& work);
  bool DayPasses(std::int64_t day) const;
  // For a rule finer than a day: the period from `at` holds no instance
  // since its day, hour or minute is left out; the first period after
  // what is left out.
  std::optional<std::int64_t> PeriodAfterLeftOut(std::int64_t at) const;

  Unit unit_ = Unit::kDay;
  std::int64_t interval_ = 1;
  std::int64_t count_ = 0;  // 0: none
  std::optional<std::int64_t> until_;
  int week_start_ = 0;
  std::int64_t start_ = 0;
  // Period 0: its first second (finer than a day), day, week's first day,
  // month counted from year 0, or year; and a finer period's length.
  std::int64_t first_ = 0, step_ = 1;
  // Each rule part, empty where the rule has none (and no default).
  std::bitset<60> seconds_, minutes_;
  std::bitset<24> hours_;
  std::bitset<13> months_;
  bool has_months_ = false;
  // The finer parts that leave periods out: bit 0 seconds, 1 minutes, 2 hours.
  unsigned limits_ = 0;
  std::vector<int> month_days_, year_days_, week_numbers_, set_positions_;
  std::vector<ByDay> week_days_;
  bool nth_in_month_ = false;  // a BYDAY's nth counts in the month, else in the year
  // The offsets in seconds, from a day's midnight (or the start of an hour
  // or a minute, for the finer rules), of each instance of a day, in order:
  // every hour, minute and second of the rule's lists together, worked out
  // as each is asked for, as the whole product can be 86,400 of them.
  struct DayTimes {
    std::vector<std::int32_t> hours, minutes, seconds;  // each sorted, in seconds
    std::size_t size() const { return hours.size() * minutes.size() * seconds.size(); }
    std::int32_t operator[](std::size_t j) const {
      const std::size_t s = seconds.size(), m = minutes.size();
      return hours[j / (s * m)] + minutes[j / s % m] + seconds[j % s];
    }
  };
  DayTimes times_;
  // Each period holds exactly one instance, DTSTART's own.
  bool one_each_ = false;

  std::int64_t period_ = 0;  // the next period to fill
  // The day a finer rule looked at last, and whether its parts let it through.
  mutable std::int64_t checked_day_ = INT64_MIN;
  mutable bool day_passes_ = false;
  std::vector<std::int64_t> bases_;  // the period's days, as their first second, or its one start
  std::vector<std::int64_t> picks_;  // with BYSETPOS: the candidates kept
  std::size_t next_ = 0, candidates_ = 0;
  std::int64_t emitted_ = 0;
  bool done_ = false, cut_ = false;
};

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_RECURRENCE_H_
