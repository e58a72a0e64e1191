// Libraries of the program's own, loaded when they are first needed
// rather than at its start: each lies at a place relative to the
// program's own file, in the build tree as where it is installed.
#ifndef MIRAVEL_PLATFORM_MODULE_H_
#define MIRAVEL_PLATFORM_MODULE_H_

#include <string>

namespace miravel {

// The address of function `name` of the library at `path` (relative to
// the folder of the running program), which stays loaded for the rest of
// the process; null where the library cannot be loaded or lacks it.
void* ModuleFunction(const std::string& path, const char* name);

}  // namespace miravel

#endif  // MIRAVEL_PLATFORM_MODULE_H_
