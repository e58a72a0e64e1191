// What the fuzz targets share: a scratch folder in memory, whole-file
// reads and writes, a reader of the fuzzer's bytes, and a plain model of
// text-mode line splitting to hold the line reader to.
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

// The fuzzer's bytes, taken a few at a time; zeros once they run out.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  // lo to hi, both included.
  int Range(int lo, int hi) { return lo + Next() % (hi - lo + 1); }
  bool Bit() { return Next() & 1; }
  bool empty() const { return at_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

struct ModelLine {
  std::string text;
  bool too_long = false;
};

// The lines that text mode reads from `bytes`, each with its LF but for a
// last one that has none: CR LF reads as LF and 0x1A ends the input. A
// line of more than `max_line` bytes before its line end is too long and
// keeps only its first `max_line` bytes.
std::vector<ModelLine> ModelLines(std::string_view bytes, std::size_t max_line);

// The output after a result: as it was before after -1; otherwise the output header
// line(s) and `records` more lines, every one ending with CR LF.
void CheckOutput(const Converter& converter, ConvertResult result, std::int64_t records,
                 const std::string& output, const std::string& before);

}  // namespace miravel::fuzz

#endif  // MIRAVEL_FUZZ_FUZZ_UTIL_H_
