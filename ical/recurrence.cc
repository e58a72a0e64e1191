/*
 * Turns one recurrence rule into its instances, as wall-clock seconds that Next hands out one at a
 * time. Of translates libical's rule into day filters, times of day and a numbered series of
 * periods; SkipTo may then move the period number ahead. Next reads candidates from the current
 * period and has FillPeriod build another when they are used up. A candidate is a base, a day's
 * midnight or the start of an hour, minute or second, plus an offset from times_. Searching is
 * charged to the caller's Work, and once cut_ or done_ is set, Next returns nothing more.
 */
#include "ical/recurrence.h"

#include <libical/ical.h>

#include <algorithm>
#include <strings.h>

#include "convert/item.h"

namespace miravel::ical {
namespace {

constexpr std::int64_t kDay = 86400;
// The first second of the year 10000, which no instance reaches.
const std::int64_t kEnd = DayNumber({10000, 1, 1}) * kDay;

// Rounds down where plain division rounds towards zero, so that times before 1970 fall on the
// right day: -1 second is day -1, not day 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

// Monday 0 to Sunday 6; the first day counted, 1 January 1970, was a Thursday.
int Weekday(std::int64_t day) { return static_cast<int>(day + 3 - FloorDiv(day + 3, 7) * 7); }

// The month must be 1 to 12, since it indexes the table.
int DaysIn(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// A BYxxx list of libical's, up to its end mark.
template <std::size_t N>
std::vector<int> ListOf(const short (&values)[N]) {
  std::vector<int> list;
  // A full list has no end mark, so the array's size bounds the loop as well.
  for (std::size_t i = 0; i < N && values[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) list.push_back(values[i]);
  return list;
}

// Whether `value` or its count from the end (-1 the last of `size`) is in `list`.
bool Matches(const std::vector<int>& list, int value, int size) {
  // For size 30, day 30 gives 30 - 30 - 1 = -1 and day 1 gives -30. A 0 in the list matches
  // nothing, as values start at 1.
  for (int v : list) {
    if (v == value || v == value - size - 1) return true;
  }
  return false;
}

}  // namespace

// Gives none for an unknown frequency or a calendar other than the Gregorian. With `date`, the
// rule's own time parts are ignored and DTSTART's time is used.
std::optional<Recurrence> Recurrence::Of(const icalrecurrencetype& rule, std::int64_t start, bool date,
                                         std::optional<std::int64_t> until) {
  if (rule.freq < ICAL_SECONDLY_RECURRENCE || rule.freq > ICAL_YEARLY_RECURRENCE) return std::nullopt;
  if (rule.rscale != nullptr && strcasecmp(rule.rscale, "GREGORIAN") != 0) return std::nullopt;
  Recurrence r;
  r.unit_ = static_cast<Unit>(rule.freq);
  // An interval of 0 would never leave the first period, and PeriodOf would divide by it.
  r.interval_ = std::max<std::int64_t>(1, rule.interval);
  // A count of 0 stands for no limit in Next and SkipTo.
  r.count_ = std::max(0, rule.count);
  r.until_ = until;
  r.start_ = start;
  // libical counts Sunday 1 to Saturday 7: Monday, 2, becomes (2 + 5) % 7 = 0 and Sunday 6.
  // Without a week start, Monday is taken.
  r.week_start_ = rule.week_start == ICAL_NO_WEEKDAY ? 0 : (static_cast<int>(rule.week_start) + 5) % 7;
  const std::int64_t day = FloorDiv(start, kDay);
  const Date d = DateOfDay(day);
  const int second_of_day = static_cast<int>(start - day * kDay);

  std::vector<int> months = ListOf(rule.by_month);
  for (int m : months) {
    if (m >= 1 && m <= 12) r.months_.set(m);
  }
  bool has_months = !months.empty();
  r.month_days_ = ListOf(rule.by_month_day);
  r.year_days_ = ListOf(rule.by_year_day);
  r.week_numbers_ = ListOf(rule.by_week_no);
  r.set_positions_ = ListOf(rule.by_set_pos);
  // A position such as the 2 in 2MO counts only in monthly and yearly rules; elsewhere it is
  // dropped and the weekday alone applies.
  const bool nth_counts = r.unit_ == Unit::kMonth || r.unit_ == Unit::kYear;
  for (int v : ListOf(rule.by_day)) {
    int weekday = static_cast<int>(icalrecurrencetype_day_day_of_week(static_cast<short>(v)));
    if (weekday < ICAL_SUNDAY_WEEKDAY || weekday > ICAL_SATURDAY_WEEKDAY) continue;
    r.week_days_.push_back({(weekday + 5) % 7, nth_counts ? icalrecurrencetype_day_position(static_cast<short>(v)) : 0});
  }
  // A yearly rule with BYMONTH counts its weekdays within each month, one without counts them
  // through the year.
  r.nth_in_month_ = r.unit_ == Unit::kMonth || has_months;
  const bool days_given = !r.month_days_.empty() || !r.year_days_.empty() || !r.week_numbers_.empty() ||
                          rule.by_day[0] != ICAL_RECURRENCE_ARRAY_MAX;
  // What the rule leaves out comes from DTSTART.
  if (!days_given) {
    if (r.unit_ == Unit::kYear) {
      r.month_days_ = {d.day};
      if (!has_months) r.months_.set(d.month), has_months = true;
    } else if (r.unit_ == Unit::kMonth) {
      // The day is not moved in a shorter month: a rule starting on 31 January has no instance in
      // February.
      r.month_days_ = {d.day};
    } else if (r.unit_ == Unit::kWeek) {
      r.week_days_ = {{Weekday(day), 0}};
    }
  }
  r.has_months_ = has_months;

  // Index 0 is seconds, 1 minutes and 2 hours, in the order of the units, so that `i` can be
  // compared with the unit and names the bit in limits_.
  const int at[] = {second_of_day % 60, second_of_day / 60 % 60, second_of_day / 3600};
  std::vector<int> given[] = {ListOf(rule.by_second), ListOf(rule.by_minute), ListOf(rule.by_hour)};
  const bool times_given = !given[0].empty() || !given[1].empty() || !given[2].empty();
  const int sizes[] = {60, 60, 24};
  std::vector<int> parts[3];
  for (int i = 0; i < 3; ++i) {
    // A part coarser than the frequency gives the times of each period; a
    // finer one only leaves periods out.
    const bool expands = static_cast<int>(r.unit_) > i;
    // An hourly rule from 9:15:20 with BYMINUTE=0,30 expands seconds to {20} and minutes to {0,
    // 30}, which gives offsets 20 and 1820 in each hour; a BYHOUR would only limit.
    const bool limits = !expands && !given[i].empty() && !date;
    if (limits) r.limits_ |= 1u << i;
    if (date || given[i].empty()) given[i] = {at[i]};
    for (int v : given[i]) {
      if (v < 0 || v >= sizes[i]) continue;
      if (i == 0) r.seconds_.set(v);
      if (i == 1) r.minutes_.set(v);
      if (i == 2) r.hours_.set(v);
      if (expands) parts[i].push_back(v);
    }
    std::sort(parts[i].begin(), parts[i].end());
    // A value given twice would otherwise use up COUNT twice and shift the set positions.
    parts[i].erase(std::unique(parts[i].begin(), parts[i].end()), parts[i].end());
    // The start of the period already holds this part, so it adds nothing to the offset.
    if (!expands) parts[i] = {0};
  }
  for (int s : parts[0]) r.times_.seconds.push_back(s);
  for (int m : parts[1]) r.times_.minutes.push_back(m * 60);
  for (int h : parts[2]) r.times_.hours.push_back(h * 3600);
  // True where each period holds exactly one instance, which lets SkipTo count periods it never
  // visits. Months and years are excluded, as some lack a 31st or a 29 February.
  r.one_each_ = r.unit_ <= Unit::kWeek && !days_given && !has_months && r.set_positions_.empty() &&
                !times_given;
  // Period 0 is kept in the unit's own count: seconds, days, months since year 0, or years. March
  // 2024 is 2024 * 12 + 2 = 24290.
  if (r.unit_ <= Unit::kHour) {
    std::int64_t unit = r.unit_ == Unit::kSecond ? 1 : r.unit_ == Unit::kMinute ? 60 : 3600;
    r.step_ = unit * r.interval_;
    r.first_ = FloorDiv(start, unit) * unit;
  } else if (r.unit_ == Unit::kDay) {
    r.first_ = day;
  } else if (r.unit_ == Unit::kWeek) {
    r.first_ = r.WeekStart(day);
  } else if (r.unit_ == Unit::kMonth) {
    r.first_ = std::int64_t{d.year} * 12 + d.month - 1;
  } else {
    r.first_ = d.year;
  }
  // Values out of range were dropped; if a part has none left, as with a daily BYHOUR=24, no
  // period could ever yield a candidate.
  if (r.times_.size() == 0) r.done_ = true;
  return r;
}

std::int64_t Recurrence::WeekStart(std::int64_t day) const {
  // Adding 7 keeps the remainder from going negative: with weeks from Sunday (6), a Monday (0)
  // goes back (0 - 6 + 7) % 7 = 1 day.
  return day - ((Weekday(day) - week_start_ + 7) % 7);
}

std::int64_t Recurrence::PeriodStart(std::int64_t k) const {
  switch (unit_) {
    case Unit::kSecond:
    case Unit::kMinute:
    case Unit::kHour: return first_ + k * step_;
    case Unit::kDay: return (first_ + k * interval_) * kDay;
    case Unit::kWeek: return (first_ + 7 * k * interval_) * kDay;
    case Unit::kMonth: {
      std::int64_t month = first_ + k * interval_;
      // Stops before a year past 9999 is turned into a date; FillPeriod takes kEnd as the end of
      // the rule.
      if (month >= 10000 * 12) return kEnd;
      return DayNumber({static_cast<int>(month / 12), static_cast<int>(month % 12) + 1, 1}) * kDay;
    }
    case Unit::kYear: {
      std::int64_t year = first_ + k * interval_;
      return year >= 10000 ? kEnd : DayNumber({static_cast<int>(year), 1, 1}) * kDay;
    }
  }
  return kEnd;
}

// The last period starting no later than the unit that holds `wall`. With every second day from
// day 10, day 13 gives 3 / 2 = 1, the period of day 12, so no instance after `wall` is passed
// over.
std::int64_t Recurrence::PeriodOf(std::int64_t wall) const {
  const std::int64_t day = FloorDiv(wall, kDay);
  switch (unit_) {
    case Unit::kSecond:
    case Unit::kMinute:
    case Unit::kHour: return FloorDiv(wall - first_, step_);
    case Unit::kDay: return FloorDiv(day - first_, interval_);
    case Unit::kWeek: return FloorDiv(WeekStart(day) - first_, 7 * interval_);
    case Unit::kMonth: {
      Date d = DateOfDay(day);
      return FloorDiv(std::int64_t{d.year} * 12 + d.month - 1 - first_, interval_);
    }
    case Unit::kYear: return FloorDiv(DateOfDay(day).year - first_, interval_);
  }
  return 0;
}

// Each part that is given must let the day through; within a part, one matching value is enough.
bool Recurrence::DayPasses(std::int64_t day) const {
  const Date d = DateOfDay(day);
  if (has_months_ && !months_[d.month]) return false;
  const int month_length = DaysIn(d.year, d.month);
  if (!month_days_.empty() && !Matches(month_days_, d.day, month_length)) return false;
  const std::int64_t new_year = DayNumber({d.year, 1, 1});
  const int year_day = static_cast<int>(day - new_year) + 1;
  const int year_length = static_cast<int>(DayNumber({d.year + 1, 1, 1}) - new_year);
  if (!year_days_.empty() && !Matches(year_days_, year_day, year_length)) return false;
  if (!week_numbers_.empty()) {
    // Week 1 is the first with four of its days in its year.
    const std::int64_t week = WeekStart(day);
    // The fourth day decides the week's year: with weeks from Monday, that of 30 December 2024 is
    // 2 January 2025, so the week is number 1 of 2025.
    const int week_year = DateOfDay(week + 3).year;
    const std::int64_t first = WeekStart(DayNumber({week_year, 1, 4}));
    const int number = static_cast<int>((week - first) / 7) + 1;
    const int weeks = static_cast<int>((WeekStart(DayNumber({week_year + 1, 1, 4})) - first) / 7);
    if (!Matches(week_numbers_, number, weeks)) return false;
  }
  if (!week_days_.empty()) {
    const int weekday = Weekday(day);
    const int in = nth_in_month_ ? d.day : year_day, length = nth_in_month_ ? month_length : year_length;
    bool any = false;
    for (const ByDay& w : week_days_) {
      if (w.weekday != weekday) continue;
      // The 15th of a 31-day month is the (15 - 1) / 7 + 1 = 3rd of its weekday, and from the end
      // the (31 - 15) / 7 + 1 = 3rd, written -3.
      if (w.nth == 0 || w.nth == (in - 1) / 7 + 1 || w.nth == -((length - in) / 7 + 1)) any = true;
    }
    if (!any) return false;
  }
  return true;
}

// None when the period starting at `at` passes the filters, otherwise the number of a later period
// to try, which FillPeriod tests in turn.
std::optional<std::int64_t> Recurrence::PeriodAfterLeftOut(std::int64_t at) const {
  const std::int64_t day = FloorDiv(at, kDay);
  const int in_day = static_cast<int>(at - day * kDay);
  const int hour = in_day / 3600, minute = in_day / 60 % 60, second = in_day % 60;
  // The first value a part lets through after `from`; `size` for none.
  auto next = [](const auto& set, int from, int size) {
    while (from < size && !set[static_cast<std::size_t>(from)]) ++from;
    return from;
  };
  // Successive periods often share a day, so its answer is kept until the day changes.
  if (day != checked_day_) {
    checked_day_ = day;
    day_passes_ = DayPasses(day);
  }
  // Straight to the next hour, minute or second that the rule lets
  // through; a value past the end of its hour or day rolls over.
  std::int64_t resume = -1;
  if (!day_passes_) {
    resume = (day + 1) * kDay;
  } else if ((limits_ & 4u) && !hours_[hour]) {
    resume = day * kDay + next(hours_, hour + 1, 24) * 3600;
  } else if ((limits_ & 2u) && !minutes_[minute]) {
    resume = at - in_day % 3600 + next(minutes_, minute + 1, 60) * 60;
  } else if ((limits_ & 1u) && !seconds_[second]) {
    resume = at - second + next(seconds_, second + 1, 60);
  }
  if (resume < 0) return std::nullopt;
  // Rounded up to the first period not before `resume`: with steps of two hours from 8:00, a
  // resume at 9:00 goes to 10:00. The maximum makes sure that the search moves on.
  return std::max(period_ + 1, CeilDiv(resume - first_, step_));
}

void Recurrence::DaysOfPeriod(Work& work) {
  const std::int64_t from = PeriodStart(period_) / kDay;
  std::int64_t length = unit_ == Unit::kDay ? 1 : unit_ == Unit::kWeek ? 7 : 0;
  if (unit_ == Unit::kMonth) {
    Date d = DateOfDay(from);
    length = DaysIn(d.year, d.month);
  }
  auto take = [&](std::int64_t day, std::int64_t days) {
    for (std::int64_t i = 0; i < days; ++i) {
      if (!work.Take()) {
        cut_ = true;
        return;
      }
      if (DayPasses(day + i)) bases_.push_back((day + i) * kDay);
    }
  };
  if (unit_ != Unit::kYear) return take(from, length);
  const int year = DateOfDay(from).year;
  // A year's days only in the months that the rule names.
  for (int month = 1; month <= 12 && !cut_; ++month) {
    if (has_months_ && !months_[month]) continue;
    take(DayNumber({year, month, 1}), DaysIn(year, month));
  }
}

// True once a period with at least one candidate is ready. False means the rule ended, the work
// ran out, or the next period starts past the horizon.
bool Recurrence::FillPeriod(Work& work, std::int64_t horizon) {
  bases_.clear();
  picks_.clear();
  next_ = candidates_ = 0;
  for (;;) {
    if (!work.Take()) {
      cut_ = true;
      return false;
    }
    const std::int64_t at = PeriodStart(period_);
    if (at >= kEnd || (until_ && at > *until_)) {
      done_ = true;
      return false;
    }
    // Neither a flag nor period_ changes here, so a later call with a farther horizon goes on from
    // the same period.
    if (at > horizon) return false;
    if (unit_ <= Unit::kHour) {
      if (std::optional<std::int64_t> after = PeriodAfterLeftOut(at)) {
        period_ = *after;
        continue;
      }
      bases_.push_back(at);
    } else {
      DaysOfPeriod(work);
      if (cut_) return false;
    }
    // From here on, period_ names the next period to fill, not the one in bases_.
    ++period_;
    candidates_ = bases_.size() * times_.size();
    if (!set_positions_.empty()) {
      const auto n = static_cast<std::int64_t>(candidates_);
      for (int p : set_positions_) {
        // Of 6 candidates, position 1 is index 0 and -1 is index 5; position 0 becomes index 6 and
        // is dropped with the others out of range.
        std::int64_t i = p > 0 ? p - 1 : n + p;
        if (i >= 0 && i < n) picks_.push_back(i);
      }
      std::sort(picks_.begin(), picks_.end());
      picks_.erase(std::unique(picks_.begin(), picks_.end()), picks_.end());
      candidates_ = picks_.size();
    }
    if (candidates_ > 0) return true;
    // Days whose positions all missed must not be counted with those of the next period.
    bases_.clear();
  }
}

void Recurrence::SkipTo(std::int64_t wall) {
  // Instances before `wall` use up COUNT too, so they may be jumped only where their number is
  // known.
  if (count_ != 0 && !one_each_) return;
  const std::int64_t k = PeriodOf(std::min(wall, kEnd));
  if (k <= period_ || next_ < candidates_) return;
  if (count_ != 0) {
    // A daily rule with COUNT=10 moved from period 0 to 7 has used 7 instances and has 3 left.
    emitted_ += k - period_;
    if (emitted_ >= count_) done_ = true;
  }
  period_ = k;
}

std::optional<std::int64_t> Recurrence::Next(Work& work, std::int64_t horizon) {
  while (!done_ && !cut_) {
    if (next_ >= candidates_ && !FillPeriod(work, horizon)) break;
    const std::size_t j = picks_.empty() ? next_ : static_cast<std::size_t>(picks_[next_]);
    ++next_;
    if (!work.Take()) {
      cut_ = true;
      break;
    }
    // With two times a day, candidate 5 is the second time (5 % 2 = 1) of the third day (5 / 2 =
    // 2).
    const std::int64_t t = bases_[j / times_.size()] + times_[j % times_.size()];
    // The first period can begin before DTSTART; what lies there is dropped without using up
    // COUNT, though set positions have counted it.
    if (t < start_) continue;
    // An instance exactly at the UNTIL is still returned.
    if ((until_ && t > *until_) || t >= kEnd || (count_ != 0 && emitted_ >= count_)) {
      done_ = true;
      break;
    }
    ++emitted_;
    return t;
  }
  return std::nullopt;
}

}  // namespace miravel::ical
