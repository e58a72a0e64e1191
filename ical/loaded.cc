// The iCalendar side loaded only when it is first needed, from the module
// beside the programs (MIRAVEL_CALENDAR_MODULE, relative to their folder):
// where libical is Debian's shared library, it and ICU would otherwise be
// loaded at every start. An export writes the calendar itself, and loads
// the module only for a zone's data; where the module cannot be loaded,
// this build reads no iCalendar and knows no zone, and says so.
#include <exception>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "ical/calendar_export.h"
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

// What a callback of the program's threw, kept on this side of the module.
struct Caught {
  std::exception_ptr exception;
  bool failed = false;
};

using ModuleCall = decltype(ical::Module::import_calendar);

ConvertEnd CallModule(ModuleCall call, const Converter& converter, InputFile& input, OutputFile* output,
                      const ConvertOptions& options, std::int64_t& record_count) {
  Caught caught;
  // Each callback runs in the module's frames: what it throws stays here.
  ConvertOptions held = options;
  ical::EachCallback(held, options, [&caught](auto& to, const auto& from) {
    if (!from) return;
    to = [&from, &caught](auto&&... values) {
      using Result = decltype(from(values...));
      if (!caught.failed) {
        try {
          return from(values...);
        } catch (...) {
          caught.exception = std::current_exception();
          caught.failed = true;
        }
      }
      // A report stops the run where it returns; the module's side sees
      // the others fail.
      if constexpr (std::is_same_v<Result, Status>) return Status::Unexpected("callback");
      if constexpr (!std::is_void_v<Result> && !std::is_same_v<Result, Status>) return Result{};
    };
  });
  ConvertEnd end = call(ical::Call{&converter, &input, output, &held, &caught.failed, &record_count});
  // What the standard library threw in a callback, thrown again on this
  // side, for the request's boundary to catch.
  if (caught.failed) std::rethrow_exception(caught.exception);
  return end;
}

// What the module makes of a zone, for the export.
ical::ZoneFound ZoneFromModule(const std::string& name, ical::ExportZone& zone) {
  if (Loaded() == nullptr) return {};
  return Loaded()->zone_for_export(name, zone);
}

}  // namespace

bool CalendarExportBuilt() { return true; }

bool CalendarImportBuilt() { return Loaded() != nullptr; }

// Asked while the options are read, outside any run: what the module's
// side threw is thrown again here, as the linked build would throw it.
bool TimeZoneKnown(const std::string& name) {
  if (Loaded() == nullptr) return false;
  ical::ZoneAnswer answer = Loaded()->zone_known(name);
  if (answer.status.kind() == Status::Kind::kNoMemory) throw std::bad_alloc();
  if (!answer.status.ok()) throw std::runtime_error(answer.status.reason());
  return answer.known;
}

ConvertEnd ExportCalendar(const Converter& converter, InputFile& input, OutputFile* output,
                          const ConvertOptions& options, std::int64_t& record_count) {
  return ical::Export(converter, input, output, options, record_count, ZoneFromModule);
}

// The request asks only once CalendarImportBuilt() has said yes.
ConvertEnd ImportCalendar(const Converter& converter, InputFile& input, OutputFile* output,
                          const ConvertOptions& options, std::int64_t& record_count) {
  return CallModule(Loaded()->import_calendar, converter, input, output, options, record_count);
}

}  // namespace miravel
