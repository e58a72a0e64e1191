// The module's one exported function: what it holds, for the program
// that loads it, each call ending in values rather than in an exception.
#include <exception>
#include <new>
#include <type_traits>

#include "ical/calendar_module.h"

namespace miravel::ical {
namespace {

// A callback of the program's failed: its exception waits on its side.
struct CallbackFailed {};

// Catches what `work` throws into `thrown`; `otherwise` is returned then.
template <class Work, class Result>
Result Caught(Thrown& thrown, Result otherwise, Work&& work) noexcept {
  try {
    return work();
  } catch (const CallbackFailed&) {
    thrown.kind = Thrown::Kind::kCallback;
  } catch (const Interrupted& interrupted) {
    thrown.kind = Thrown::Kind::kInterrupted;
    thrown.code = interrupted.signal_number;
  } catch (const FileError& error) {
    try {
      thrown.path = error.path();
      thrown.reason = error.reason();
      thrown.kind = Thrown::Kind::kFile;
      thrown.op = static_cast<int>(error.op());
      thrown.status_kind = static_cast<int>(error.status().kind());
      thrown.code = error.status().code();
    } catch (...) {
      thrown.kind = Thrown::Kind::kNoMemory;
    }
  } catch (const std::bad_alloc&) {
    thrown.kind = Thrown::Kind::kNoMemory;
  } catch (const std::exception& error) {
    thrown.kind = Thrown::Kind::kOther;
    try {
      thrown.reason = error.what();
    } catch (...) {
    }
  } catch (...) {
    thrown.kind = Thrown::Kind::kOther;
  }
  return otherwise;
}

using Entry = decltype(&Export);

ConvertResult Run(Entry entry, const Call& call, Thrown& thrown) noexcept {
  return Caught(thrown, ConvertResult::kConverted, [&] {
    // The program's callbacks hold only pointers: copied without a call
    // that could throw on its side.
    ConvertOptions options = *call.options;
    EachCallback(options, *call.options, [failed = call.callback_failed](auto& to, const auto& from) {
      if (!from) return;
      to = [&from, failed](auto&&... values) {
        if constexpr (std::is_void_v<decltype(from(values...))>) {
          from(values...);
          if (*failed) throw CallbackFailed{};
        } else {
          auto result = from(values...);
          if (*failed) throw CallbackFailed{};
          return result;
        }
      };
    });
    return entry(*call.converter, *call.input, call.output, options, *call.record_count);
  });
}

ConvertResult ExportCall(const Call& call, Thrown& thrown) noexcept { return Run(Export, call, thrown); }
ConvertResult ImportCall(const Call& call, Thrown& thrown) noexcept { return Run(Import, call, thrown); }
bool ZoneKnownCall(const std::string& name, Thrown& thrown) noexcept {
  return Caught(thrown, false, [&] { return ZoneKnown(name); });
}

}  // namespace
}  // namespace miravel::ical

extern "C" __attribute__((visibility("default"))) const miravel::ical::Module* MiravelCalendarModule() {
  static constexpr miravel::ical::Module kModule{miravel::ical::kModuleVersion, miravel::ical::ExportCall,
                                                 miravel::ical::ImportCall, miravel::ical::ZoneKnownCall};
  return &kModule;
}
