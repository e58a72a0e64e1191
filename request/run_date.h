// The run date a user gives (--run-date, the page): a real calendar date
// written YYYY-MM-DD, and the Env whose local date it becomes.
#ifndef MIRAVEL_REQUEST_RUN_DATE_H_
#define MIRAVEL_REQUEST_RUN_DATE_H_

#include <optional>
#include <string_view>

#include "convert/stamp.h"
#include "platform/env.h"

namespace miravel {

std::optional<CalendarDate> ParseRunDate(std::string_view text);

// An Env whose local date is the run date the user gave, where one is.
class RunDateEnv : public EnvWrapper {
 public:
  explicit RunDateEnv(Env& target, std::optional<CalendarDate> run_date = std::nullopt)
      : EnvWrapper(target), run_date_(run_date) {}

  void FixRunDate(CalendarDate date) { run_date_ = date; }
  CalendarDate LocalDate() override { return run_date_ ? *run_date_ : EnvWrapper::LocalDate(); }

 private:
  std::optional<CalendarDate> run_date_;
};

}  // namespace miravel

#endif  // MIRAVEL_REQUEST_RUN_DATE_H_
