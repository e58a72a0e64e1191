// The line reader against the plain model of text mode, with reads and a
// longest line small enough that the fuzzer's inputs cross many reads and
// lines over the limit; and each line's commas, as its marks give them,
// against the commas of its text.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "convert/fields.h"
#include "convert/io/line_reader.h"
#include "fuzz/fuzz_util.h"

namespace {

using namespace miravel;

void CheckCommas(const Line& line) {
  int commas = static_cast<int>(std::count(line.text.begin(), line.text.end(), ','));
  FUZZ_CHECK(line.CommaCount() == commas);
  for (int n = std::max(commas - 1, 0); n <= commas + 1 && n < Record::kMaxFields; ++n) {
    Record from_marks, from_text;
    bool split = from_marks.Split(line, n);
    FUZZ_CHECK(split == from_text.Split(line.text, n));
    for (int f = 1; split && f <= n + 1; ++f) FUZZ_CHECK(from_marks.field(f) == from_text.field(f));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
    CheckCommas(line);
    ++n;
  }
  FUZZ_CHECK(n == model.size());
  file.Close();
  FUZZ_CHECK(fuzz::ReadFile(path) == bytes);
  return 0;
}
