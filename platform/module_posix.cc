/*
 * Finds the running program's folder through /proc/self/exe, loads the library from its place
 * below that folder and looks the function up in it.
 */
#include "platform/module.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace miravel {
namespace {

std::string ProgramFolder() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path);
  // readlink cuts a long path short without an error, so a full buffer counts as failure. The
  // working directory then stands in.
  if (n <= 0 || static_cast<std::size_t>(n) == sizeof path) return ".";
  std::string program(path, static_cast<std::size_t>(n));
  return program.substr(0, program.rfind('/'));
}

}  // namespace

void* ModuleFunction(const std::string& path, const char* name) {
  // RTLD_NOW makes a library with unresolved symbols fail here rather than at a later call.
  void* module = dlopen((ProgramFolder() + "/" + path).c_str(), RTLD_NOW | RTLD_LOCAL);
  return module != nullptr ? dlsym(module, name) : nullptr;
}

}  // namespace miravel
