// The iCalendar side linked into the program, where libical is a static
// library that costs nothing at the start (Windows, the browser, the
// sanitizers' builds).
#include "ical/calendar.h"
#include "ical/calendar_export.h"
#include "ical/calendar_module.h"
#include "ical/export.h"
#include "ical/import.h"

namespace miravel {

bool CalendarExportBuilt() { return true; }

bool CalendarImportBuilt() { return true; }

bool TimeZoneKnown(const std::string& name) { return ical::ZoneKnown(name); }

ConvertEnd ExportCalendar(const Converter& converter, InputFile& input, OutputFile* output,
                          const ConvertOptions& options, std::int64_t& record_count) {
  return ical::Export(converter, input, output, options, record_count,
                      [](const std::string& name, ical::ExportZone& zone) -> ical::ZoneFound {
                        return {ical::ZoneForExport(name, zone), {}};
                      });
}

ConvertEnd ImportCalendar(const Converter& converter, InputFile& input, OutputFile* output,
                          const ConvertOptions& options, std::int64_t& record_count) {
  return ical::Import(converter, input, output, options, record_count);
}

}  // namespace miravel
