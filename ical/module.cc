// The module's one exported function: what it holds, for the program
// that loads it, each call ending in a status rather than in an exception.
#include <type_traits>

#include "ical/calendar.h"
#include "ical/calendar_module.h"

namespace miravel::ical {
namespace {

using Entry = decltype(&Import);

ConvertEnd Run(Entry entry, const Call& call) noexcept {
  try {
    // The program's callbacks hold only pointers: copied without a call
    // that could throw on its side.
    ConvertOptions options = *call.options;
    EachCallback(options, *call.options, [&call](auto& to, const auto& from) {
      if (!from) return;
      to = [&from, &call](auto&&... values) {
        // A callback that failed on the program's side fails the input,
        // which stops the run at its next look.
        auto look = [&call] {
          if (*call.callback_failed) call.input->Fail(Status::Unexpected("callback"));
        };
        if constexpr (std::is_void_v<decltype(from(values...))>) {
          from(values...);
          look();
        } else {
          auto told = from(values...);
          look();
          return told;
        }
      };
    });
    return entry(*call.converter, *call.input, call.output, options, *call.record_count);
  } catch (...) {
    return {ConvertResult::kConverted, StatusOfCaught()};
  }
}

ConvertEnd ImportCall(const Call& call) noexcept { return Run(Import, call); }
ZoneAnswer ZoneKnownCall(const std::string& name) noexcept {
  try {
    return {ZoneKnown(name), {}};
  } catch (...) {
    return {false, StatusOfCaught()};
  }
}
ZoneFound ZoneForExportCall(const std::string& name, ExportZone& zone) noexcept {
  try {
    return {ZoneForExport(name, zone), {}};
  } catch (...) {
    return {false, StatusOfCaught()};
  }
}

}  // namespace
}  // namespace miravel::ical

extern "C" __attribute__((visibility("default"))) const miravel::ical::Module* MiravelCalendarModule() {
  static constexpr miravel::ical::Module kModule{miravel::ical::kModuleVersion, miravel::ical::ImportCall,
                                                 miravel::ical::ZoneKnownCall, miravel::ical::ZoneForExportCall};
  return &kModule;
}
