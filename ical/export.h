// The iCalendar export: a file of one of the input formats into an
// iCalendar file, through the same frame as a conversion. Each record
// becomes one component; a record whose date or time is not a real one
// stops the export as a malformed record does a conversion, and what was
// written so far is still a whole calendar.
#ifndef MIRAVEL_ICAL_EXPORT_H_
#define MIRAVEL_ICAL_EXPORT_H_

#include <cstdint>
#include <string>

#include "convert/converter.h"

namespace miravel {

// Reads `converter`'s input format. DTSTAMP is options.run_date(); times
// are in options.calendar.time_zone, or floating. With no output, the
// records are only tested, by the same tests. A record whose date or time
// is not a real one is malformed, and says which field it is.
ConvertEnd ExportCalendar(const Converter& converter, InputFile& input, OutputFile* output,
                          const ConvertOptions& options, std::int64_t& record_count);

// Whether this build exports iCalendar files: one without libical has no
// zone data, and writes none.
bool CalendarExportBuilt();

// Whether libical's zone data has a zone of this IANA name ("Asia/Tokyo");
// false in a build without libical, or where it cannot be loaded.
bool TimeZoneKnown(const std::string& name);

}  // namespace miravel

#endif  // MIRAVEL_ICAL_EXPORT_H_
