// The iCalendar export: a file of one of the input formats into an
// iCalendar file, through the same frame as a conversion. Each record
// becomes one component; a record whose date or time is not a real one
// stops the export as a malformed record does a conversion, and what was
// written so far is still a whole calendar.
#ifndef MIRAVEL_ICAL_EXPORT_H_
#define MIRAVEL_ICAL_EXPORT_H_

#include <atomic>
#include <cstdint>

#include "convert/converter.h"
#include "platform/env.h"

namespace miravel {

struct ExportOptions {
  // DTSTAMP of every component, at 00:00:00 UTC.
  CalendarDate run_date;
  // Decodes the texts from Shift-JIS.
  Env* env = nullptr;
  const std::atomic<int>* interruption = nullptr;
};

ConvertResult ExportCalendar(const Format& format, InputFile& input, OutputFile& output,
                             const ExportOptions& options, std::int64_t& record_count);

// Whether a name is that of an iCalendar file: it ends in .ics, in any case.
bool IsCalendarName(std::string_view name);

// Whether this build exports iCalendar files: it needs libical, which a
// build may go without (Debian has none for Windows).
bool CalendarExportBuilt();

}  // namespace miravel

#endif  // MIRAVEL_ICAL_EXPORT_H_
