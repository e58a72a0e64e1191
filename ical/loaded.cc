// The iCalendar side loaded only when it is first needed, from the module
// beside the programs (MIRAVEL_CALENDAR_MODULE, relative to their folder):
// where libical is Debian's shared library, it and ICU would otherwise be
// loaded at every start. Where the module cannot be loaded, this build
// has no iCalendar, and says so.
#include "ical/calendar_module.h"
#include "ical/export.h"
#include "ical/import.h"
#include "platform/module.h"

namespace miravel {
namespace {

// Loaded once, on whichever thread asks first.
const ical::Module* Loaded() {
  static const ical::Module* module = [] {
    auto entry = reinterpret_cast<ical::ModuleEntry>(ModuleFunction(MIRAVEL_CALENDAR_MODULE, ical::kModuleEntry));
    const ical::Module* m = entry != nullptr ? entry() : nullptr;
    return m != nullptr && m->version == ical::kModuleVersion ? m : nullptr;
  }();
  return module;
}

}  // namespace

bool CalendarExportBuilt() { return Loaded() != nullptr; }

bool TimeZoneKnown(const std::string& name) { return Loaded() != nullptr && Loaded()->zone_known(name); }

// The request asks only once CalendarExportBuilt() has said yes.
ConvertResult ExportCalendar(const Converter& converter, InputFile& input, OutputFile* output,
                             const ConvertOptions& options, std::int64_t& record_count) {
  return Loaded()->export_calendar(converter, input, output, options, record_count);
}

ConvertResult ImportCalendar(const Converter& converter, InputFile& input, OutputFile* output,
                             const ConvertOptions& options, std::int64_t& record_count) {
  return Loaded()->import_calendar(converter, input, output, options, record_count);
}

}  // namespace miravel
