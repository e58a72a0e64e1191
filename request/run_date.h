// The run date a user gives (--run-date, the page): a real calendar date
// written YYYY-MM-DD.
#ifndef MIRAVEL_REQUEST_RUN_DATE_H_
#define MIRAVEL_REQUEST_RUN_DATE_H_

#include <optional>
#include <string_view>

#include "convert/stamp.h"

namespace miravel {

std::optional<CalendarDate> ParseRunDate(std::string_view text);

}  // namespace miravel

#endif  // MIRAVEL_REQUEST_RUN_DATE_H_
