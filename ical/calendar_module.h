// The iCalendar side as one piece that a program may load only when it
// first needs it: libical, and all it brings, then cost nothing to a
// conversion that neither exports nor imports. The program reaches it
// through ExportCalendar, ImportCalendar and TimeZoneKnown (export.h,
// import.h), which either call these at once or load the module that
// holds them.
#ifndef MIRAVEL_ICAL_CALENDAR_MODULE_H_
#define MIRAVEL_ICAL_CALENDAR_MODULE_H_

#include <cstdint>
#include <string>

#include "convert/converter.h"

namespace miravel::ical {

ConvertResult Export(const Converter& converter, InputFile& input, OutputFile* output,
                     const ConvertOptions& options, std::int64_t& record_count);
ConvertResult Import(const Converter& converter, InputFile& input, OutputFile* output,
                     const ConvertOptions& options, std::int64_t& record_count);
bool ZoneKnown(const std::string& name);

// What the module hands the program that loads it, through the one
// function it exports, kModuleEntry. Both sides are built from these
// sources together; a module of another build is refused by its version.
struct Module {
  int version;
  decltype(&Export) export_calendar;
  decltype(&Import) import_calendar;
  decltype(&ZoneKnown) zone_known;
};

inline constexpr int kModuleVersion = 1;
inline constexpr char kModuleEntry[] = "MiravelCalendarModule";
using ModuleEntry = const Module* (*)();

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_CALENDAR_MODULE_H_
