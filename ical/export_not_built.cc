// A build without libical: the request tells the user so before it would
// export or import, so nothing here is ever asked to.
#include "ical/export.h"
#include "ical/import.h"

namespace miravel {

bool CalendarExportBuilt() { return false; }

bool CalendarImportBuilt() { return false; }

bool TimeZoneKnown(const std::string&) { return false; }

ConvertEnd ExportCalendar(const Converter&, InputFile&, OutputFile*, const ConvertOptions&, std::int64_t&) {
  return {ConvertResult::kConverted, Status::Unexpected("this build exports no iCalendar files")};
}

ConvertEnd ImportCalendar(const Converter&, InputFile&, OutputFile*, const ConvertOptions&, std::int64_t&) {
  return {ConvertResult::kConverted, Status::Unexpected("this build reads no iCalendar files")};
}

}  // namespace miravel
