// Every converter inside the frame, the first byte choosing which and
// whether PI-3000 is on: the result code, the output's shape, the record
// count and the input kept.
#include <cstddef>
#include <cstdint>

#include "convert/converters.h"
#include "fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace miravel;
  if (size == 0) return 0;
  const Converter& converter = *kConverters[data[0] % kConverters.size()].converter;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string in = fuzz::ScratchDir() + "/in", out = fuzz::ScratchDir() + "/out";
  fuzz::WriteFile(in, bytes);

  int asked = 0;
  ConvertOptions options{(data[0] & 8) != 0, [&] {
                           ++asked;
                           return CalendarDate{1997, 3, 9};
                         }};
  constexpr std::int64_t kUntouched = -7;
  std::int64_t records = kUntouched;
  ConvertResult result = Convert(converter, DefaultEnv(), in, out, options, records);
  fuzz::CheckOutput(converter, result, records, fuzz::ReadFile(out));
  FUZZ_CHECK(asked <= (converter.takes_run_date ? 1 : 0));
  if (result == ConvertResult::kHeaderMismatch) FUZZ_CHECK(records == kUntouched);

  // Every line after the header(s) is a record, converted or stopped at.
  std::vector<std::string> lines = fuzz::ModelLines(bytes);
  std::int64_t after_headers =
      static_cast<std::int64_t>(lines.size()) - static_cast<std::int64_t>(converter.input->header_count);
  if (result == ConvertResult::kConverted) FUZZ_CHECK(records == after_headers);
  if (result == ConvertResult::kMalformedRecord) FUZZ_CHECK(records < after_headers);
  FUZZ_CHECK(fuzz::ReadFile(in) == bytes);
  return 0;
}
