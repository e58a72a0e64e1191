// The module's one exported function: what it holds, for the program
// that loads it.
#include "ical/calendar_module.h"

extern "C" __attribute__((visibility("default"))) const miravel::ical::Module* MiravelCalendarModule() {
  static constexpr miravel::ical::Module kModule{miravel::ical::kModuleVersion, miravel::ical::Export,
                                                 miravel::ical::Import, miravel::ical::ZoneKnown};
  return &kModule;
}
