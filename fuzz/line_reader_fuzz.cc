// The line reader against the plain model of text mode, with reads and a
// longest line small enough that the fuzzer's inputs cross many reads and
// lines over the limit.
#include <cstddef>
#include <cstdint>

#include "convert/io/line_reader.h"
#include "fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace miravel;
  if (size < 2) return 0;
  LineReader::Limits limits{static_cast<std::size_t>(data[0] % 64 + 1),
                            static_cast<std::size_t>(data[1] % 16 + 1)};
  std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  std::string path = fuzz::ScratchDir() + "/in";
  fuzz::WriteFile(path, bytes);
  std::vector<fuzz::ModelLine> model = fuzz::ModelLines(bytes, limits.max_line);

  InputFile file(DefaultEnv(), path);
  LineReader reader(file, limits);
  Line line;
  std::size_t n = 0;
  while (reader.Next(&line)) {
    FUZZ_CHECK(n < model.size());
    FUZZ_CHECK(line.too_long == model[n].too_long);
    FUZZ_CHECK(line.text == model[n].text);
    FUZZ_CHECK(reader.line_number() == n + 1);
    ++n;
  }
  FUZZ_CHECK(n == model.size());
  file.Close();
  FUZZ_CHECK(fuzz::ReadFile(path) == bytes);
  return 0;
}
