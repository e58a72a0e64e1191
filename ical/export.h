// The iCalendar export: a file of one of the input formats into an
// iCalendar file, through the same frame as a conversion. Each record
// becomes one component; a record whose date or time is not a real one
// stops the export as a malformed record does a conversion, and what was
// written so far is still a whole calendar.
#ifndef MIRAVEL_ICAL_EXPORT_H_
#define MIRAVEL_ICAL_EXPORT_H_

#include <cstdint>

#include "convert/converter.h"

namespace miravel {

// Reads `converter`'s input format. DTSTAMP is options.run_date(), at
// 00:00:00 UTC. With no output, the records are only tested.
ConvertResult ExportCalendar(const Converter& converter, InputFile& input, OutputFile* output,
                             const ConvertOptions& options, std::int64_t& record_count);

// Whether this build exports iCalendar files: it needs libical, which a
// build may go without.
bool CalendarExportBuilt();

}  // namespace miravel

#endif  // MIRAVEL_ICAL_EXPORT_H_
