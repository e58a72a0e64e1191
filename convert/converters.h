// Every converter there is, in one list, with the link format, data type
// and direction it serves: the dispatch table, the tests, the benchmarks
// and the fuzzers all take theirs from here.
#ifndef MIRAVEL_CONVERT_CONVERTERS_H_
#define MIRAVEL_CONVERT_CONVERTERS_H_

#include <array>

#include "convert/anniversary.h"
#include "convert/converter.h"
#include "convert/schedule.h"
#include "convert/todo.h"

namespace miravel {

enum class LinkFormat { kOffice = 0, kZdtran = 1 };
enum class DataType { kSchedule = 0, kAnniversary = 1, kActionList = 2 };
enum class Direction { kToOrganizer = 0, kToZaurus = 1 };

struct ConverterEntry {
  LinkFormat link;
  DataType data_type;
  Direction direction;
  const Converter* converter;
};

namespace converters_internal {
using enum LinkFormat;
using enum DataType;
using enum Direction;
inline constexpr std::array<ConverterEntry, 8> kList = {{
    {kOffice, kSchedule, kToOrganizer, &ScheduleZaurusToOrganizer},
    {kOffice, kSchedule, kToZaurus, &ScheduleOrganizerToZaurus},
    {kZdtran, kSchedule, kToOrganizer, &ScheduleZdtranToOrganizer},
    {kZdtran, kSchedule, kToZaurus, &ScheduleOrganizerToZdtran},
    {kOffice, kAnniversary, kToOrganizer, &AnniversaryZaurusToOrganizer},
    {kOffice, kAnniversary, kToZaurus, &AnniversaryOrganizerToZaurus},
    {kOffice, kActionList, kToOrganizer, &ToDoZaurusToOrganizer},
    {kOffice, kActionList, kToZaurus, &ToDoOrganizerToZaurus},
}};
}  // namespace converters_internal

inline constexpr const std::array<ConverterEntry, 8>& kConverters = converters_internal::kList;

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_CONVERTERS_H_
