// What a web page has of its Env besides the interface: the files it hands
// in and takes out again, all in memory. A page has no file system.
#ifndef MIRAVEL_PLATFORM_ENV_WEB_H_
#define MIRAVEL_PLATFORM_ENV_WEB_H_

#include <optional>
#include <string>

namespace miravel {

// Puts a file of these bytes under `name`, in place of one there.
void PutMemoryFile(const std::string& name, std::string bytes);
// Takes the file `name` out of memory: its bytes, or none when there is none.
std::optional<std::string> TakeMemoryFile(const std::string& name);
// Forgets every file.
void ClearMemoryFiles();

}  // namespace miravel

#endif  // MIRAVEL_PLATFORM_ENV_WEB_H_
