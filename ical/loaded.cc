// The iCalendar side loaded only when it is first needed, from the module
// beside the programs (MIRAVEL_CALENDAR_MODULE, relative to their folder):
// where libical is Debian's shared library, it and ICU would otherwise be
// loaded at every start. Where the module cannot be loaded, this build
// has no iCalendar, and says so.
#include <exception>
#include <new>
#include <stdexcept>
#include <type_traits>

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

// Throws, on this side, what the module's side threw.
void Rethrow(const ical::Thrown& thrown, const Caught& caught) {
  using Kind = ical::Thrown::Kind;
  if (caught.failed) std::rethrow_exception(caught.exception);
  switch (thrown.kind) {
    case Kind::kNothing:
    case Kind::kCallback:
      return;
    case Kind::kFile: {
      auto kind = static_cast<Status::Kind>(thrown.status_kind);
      throw FileError(static_cast<FileError::Op>(thrown.op), thrown.path,
                      kind == Status::Kind::kInterrupted ? Status::Interrupted(thrown.code, thrown.reason)
                                                         : Status::Failed(thrown.code, thrown.reason));
    }
    case Kind::kInterrupted:
      throw Interrupted{thrown.code};
    case Kind::kNoMemory:
      throw std::bad_alloc();
    case Kind::kOther:
      throw std::runtime_error(thrown.reason);
  }
}

using ModuleCall = decltype(ical::Module::export_calendar);

ConvertResult CallModule(ModuleCall call, const Converter& converter, InputFile& input, OutputFile* output,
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
      if constexpr (!std::is_void_v<Result>) return Result{};
    };
  });
  ical::Thrown thrown;
  ConvertResult result = call(ical::Call{&converter, &input, output, &held, &caught.failed, &record_count}, thrown);
  Rethrow(thrown, caught);
  return result;
}

}  // namespace

bool CalendarExportBuilt() { return Loaded() != nullptr; }

bool TimeZoneKnown(const std::string& name) {
  if (Loaded() == nullptr) return false;
  ical::Thrown thrown;
  bool known = Loaded()->zone_known(name, thrown);
  Rethrow(thrown, Caught{});
  return known;
}

// The request asks only once CalendarExportBuilt() has said yes.
ConvertResult ExportCalendar(const Converter& converter, InputFile& input, OutputFile* output,
                             const ConvertOptions& options, std::int64_t& record_count) {
  return CallModule(Loaded()->export_calendar, converter, input, output, options, record_count);
}

ConvertResult ImportCalendar(const Converter& converter, InputFile& input, OutputFile* output,
                             const ConvertOptions& options, std::int64_t& record_count) {
  return CallModule(Loaded()->import_calendar, converter, input, output, options, record_count);
}

}  // namespace miravel
