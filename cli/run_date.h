// The --run-date value: a real calendar date written YYYY-MM-DD.
#ifndef MIRAVEL_CLI_RUN_DATE_H_
#define MIRAVEL_CLI_RUN_DATE_H_

#include <optional>
#include <string_view>

#include "convert/stamp.h"

namespace miravel {

std::optional<CalendarDate> ParseRunDate(std::string_view text);

}  // namespace miravel

#endif  // MIRAVEL_CLI_RUN_DATE_H_
