// The iCalendar side that needs libical, as one piece that a program may
// load only when it first needs it: libical, and all it brings, then cost
// nothing to a conversion, nor to an export in floating times. The
// program reaches it through ImportCalendar, TimeZoneKnown and an
// export's zone (export.h, import.h), which either call these at once or
// load the module that holds them.
#ifndef MIRAVEL_ICAL_CALENDAR_MODULE_H_
#define MIRAVEL_ICAL_CALENDAR_MODULE_H_

#include <cstdint>
#include <string>

#include "convert/converter.h"
#include "ical/export_zone.h"

namespace miravel::ical {

ConvertEnd Import(const Converter& converter, InputFile& input, OutputFile* output,
                  const ConvertOptions& options, std::int64_t& record_count);
bool ZoneKnown(const std::string& name);

// The program and the module each have a C++ runtime of their own (the
// program's linked into it, the module's the system's, which ICU needs),
// so no exception crosses between them: every call ends in a Status, what
// the standard library threw on the module's side among them. A callback
// of the program's that throws keeps its exception on the program's side
// and only sets `callback_failed`; the module then fails the input, which
// stops the run before it writes anything more, and the program throws
// the callback's exception on its own side.
struct Call {
  const Converter* converter;
  InputFile* input;
  OutputFile* output;
  const ConvertOptions* options;  // callbacks that never throw
  const bool* callback_failed;
  std::int64_t* record_count;
};

// Every callback of a conversion's options, with the same of another.
template <class Each>
void EachCallback(ConvertOptions& to, const ConvertOptions& from, Each&& each) {
  each(to.run_date, from.run_date);
  each(to.local_time, from.local_time);
  each(to.report, from.report);
  each(to.progress, from.progress);
  each(to.header_mismatch, from.header_mismatch);
  each(to.unread, from.unread);
  each(to.stopped, from.stopped);
  each(to.remark, from.remark);
}

// Whether libical knows a zone, or what stopped the asking.
struct ZoneAnswer {
  bool known = false;
  Status status = {};
};

// What the module hands the program that loads it, through the one
// function it exports, kModuleEntry. Both sides are built from these
// sources together; a module of another build is refused by its version.
struct Module {
  int version;
  ConvertEnd (*import_calendar)(const Call& call) noexcept;
  ZoneAnswer (*zone_known)(const std::string& name) noexcept;
  // ZoneForExport (calendar.h); the zone's midnight_offset is the
  // module's, called as it is.
  ZoneFound (*zone_for_export)(const std::string& name, ExportZone& zone) noexcept;
};

inline constexpr int kModuleVersion = 5;
inline constexpr char kModuleEntry[] = "MiravelCalendarModule";
using ModuleEntry = const Module* (*)();

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_CALENDAR_MODULE_H_
