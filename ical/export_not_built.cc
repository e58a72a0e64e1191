// A build without libical: the request tells the user so before it would
// export or import, so nothing here is ever asked to.
#include <stdexcept>

#include "ical/export.h"
#include "ical/import.h"

namespace miravel {

bool CalendarExportBuilt() { return false; }

bool TimeZoneKnown(const std::string&) { return false; }

ConvertResult ExportCalendar(const Converter&, InputFile&, OutputFile*, const ConvertOptions&,
                             std::int64_t&) {
  throw std::logic_error("this build exports no iCalendar files");
}

ConvertResult ImportCalendar(const Converter&, InputFile&, OutputFile*, const ConvertOptions&,
                             std::int64_t&) {
  throw std::logic_error("this build reads no iCalendar files");
}

}  // namespace miravel
