/*
 * Fills in the window bounds that the options leave unset.
 */
#include "convert/options.h"

namespace miravel {

CalendarWindow WindowOf(const CalendarOptions& options, CalendarDate run_date) {
  auto shifted = [&](int years) {
    // The years one before and two after a leap year are never leap, so the 28th is right for
    // both.
    return CalendarDate{run_date.year + years, run_date.month,
                        run_date.month == 2 && run_date.day == 29 ? 28 : run_date.day};
  };
  return {options.from.value_or(shifted(-1)), options.to.value_or(shifted(2))};
}

}  // namespace miravel
