// The iCalendar import: a calendar read with libical into the records of
// one format, the one a conversion of the chosen link software, data type
// and direction writes.
#ifndef MIRAVEL_ICAL_IMPORT_H_
#define MIRAVEL_ICAL_IMPORT_H_

#include <cstdint>

#include "convert/converter.h"

namespace miravel {

// Writes `converter`'s output format from the calendar `input`: schedule
// entries from VEVENTs with a time and all-day ones that do not repeat
// yearly, anniversaries from yearly all-day VEVENTs (and, for Organizer
// 97, single all-day ones), action-list items from VTODOs; recurring
// events as single entries on the days of options.calendar, in the zone
// it names. Records are written in order of their start, once the whole
// calendar is read. A component that does not fit is skipped, a record the
// format cannot hold exactly is written as closely as it can: both are
// counted in options.remark, and with a report, each approximated record
// is told to it. A calendar that does not begin as one is a header
// mismatch, told to options.stopped with libical's reason. With no output,
// the calendar is only read.
ConvertEnd ImportCalendar(const Converter& converter, InputFile& input, OutputFile* output,
                          const ConvertOptions& options, std::int64_t& record_count);

// Whether this build reads iCalendar files: it needs libical, which a
// build may go without, or load only when asked.
bool CalendarImportBuilt();

}  // namespace miravel

#endif  // MIRAVEL_ICAL_IMPORT_H_
