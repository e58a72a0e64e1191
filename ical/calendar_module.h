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

// The program and the module each have a C++ runtime of their own (the
// program's linked into it, the module's the system's, which ICU needs),
// so no exception crosses between them. What the module's side threw
// comes back as these values; a callback of the program's that throws
// keeps its exception on the program's side and only sets
// `callback_failed`, after which the module gives up as if it had thrown.
struct Thrown {
  enum class Kind : int { kNothing, kFile, kInterrupted, kNoMemory, kCallback, kOther };
  Kind kind = Kind::kNothing;
  int op = 0;           // kFile: its FileError::Op
  int status_kind = 0;  // kFile: its Status::Kind
  int code = 0;         // kFile: the system's code; kInterrupted: the signal
  std::string path;     // kFile
  std::string reason;   // kFile: the system's words; kOther: what it said
};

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

// What the module hands the program that loads it, through the one
// function it exports, kModuleEntry. Both sides are built from these
// sources together; a module of another build is refused by its version.
struct Module {
  int version;
  ConvertResult (*export_calendar)(const Call& call, Thrown& thrown) noexcept;
  ConvertResult (*import_calendar)(const Call& call, Thrown& thrown) noexcept;
  bool (*zone_known)(const std::string& name, Thrown& thrown) noexcept;
};

inline constexpr int kModuleVersion = 2;
inline constexpr char kModuleEntry[] = "MiravelCalendarModule";
using ModuleEntry = const Module* (*)();

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_CALENDAR_MODULE_H_
