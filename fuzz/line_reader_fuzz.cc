// The line reader against the plain model of text mode.
#include <cstddef>
#include <cstdint>

#include "convert/line_reader.h"
#include "fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace miravel;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string path = fuzz::ScratchDir() + "/in";
  fuzz::WriteFile(path, bytes);
  std::vector<std::string> model = fuzz::ModelLines(bytes);

  InputFile file(DefaultEnv(), path);
  LineReader reader(file);
  Line line;
  std::size_t n = 0;
  while (reader.Next(&line)) {
    FUZZ_CHECK(n < model.size());
    FUZZ_CHECK(!line.too_long);
    FUZZ_CHECK(line.text == model[n]);
    FUZZ_CHECK(reader.line_number() == n + 1);
    ++n;
  }
  FUZZ_CHECK(n == model.size());
  file.Close();
  FUZZ_CHECK(fuzz::ReadFile(path) == bytes);
  return 0;
}
