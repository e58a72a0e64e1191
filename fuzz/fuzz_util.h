// What the fuzz targets share: a scratch folder in memory, whole-file
// reads and writes, and a plain model of text-mode line splitting to hold
// the line reader to.
#ifndef MIRAVEL_FUZZ_FUZZ_UTIL_H_
#define MIRAVEL_FUZZ_FUZZ_UTIL_H_

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "convert/converter.h"

namespace miravel::fuzz {

// Stops the run with a finding when an invariant fails.
#define FUZZ_CHECK(condition)                                                     \
  do {                                                                            \
    if (!(condition)) {                                                           \
      std::fprintf(stderr, "invariant failed: %s (%s:%d)\n", #condition, __FILE__, \
                   __LINE__);                                                     \
      std::abort();                                                               \
    }                                                                             \
  } while (false)

// A folder of this process's own, on a file system in memory when there is one.
const std::string& ScratchDir();

void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);

// The lines that text mode reads from `bytes`, each with its LF but for a
// last one that has none: CR LF reads as LF and 0x1A ends the input.
std::vector<std::string> ModelLines(std::string_view bytes);

// The output after a result: empty after -1; otherwise the output header
// line(s) and `records` more lines, every one ending with CR LF.
void CheckOutput(const Converter& converter, ConvertResult result, std::int64_t records,
                 const std::string& output);

}  // namespace miravel::fuzz

#endif  // MIRAVEL_FUZZ_FUZZ_UTIL_H_
