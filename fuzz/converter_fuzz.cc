// One converter, named by MIRAVEL_FUZZ_CONVERTER, inside the frame: the
// result code, the output's shape, the record count and the input kept.
#include <cstddef>
#include <cstdint>

#include "convert/anniversary.h"
#include "convert/schedule.h"
#include "convert/todo.h"
#include "fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace miravel;
  const Converter& converter = MIRAVEL_FUZZ_CONVERTER;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string in = fuzz::ScratchDir() + "/in", out = fuzz::ScratchDir() + "/out";
  fuzz::WriteFile(in, bytes);

  int asked = 0;
  ConvertOptions options{size % 2 == 1, [&] {
                           ++asked;
                           return CalendarDate{1997, 3, 9};
                         }};
  constexpr std::int64_t kUntouched = -7;
  std::int64_t records = kUntouched;
  int result = Convert(converter, in, out, options, records);
  fuzz::CheckOutput(converter, result, records, fuzz::ReadFile(out));
  FUZZ_CHECK(asked <= (converter.takes_run_date ? 1 : 0));
  if (result == kHeaderMismatch) FUZZ_CHECK(records == kUntouched);

  // Every line after the header(s) is a record, converted or stopped at.
  std::vector<std::string> lines = fuzz::ModelLines(bytes);
  std::int64_t after_headers =
      static_cast<std::int64_t>(lines.size()) - static_cast<std::int64_t>(converter.input->header_count);
  if (result == kConverted) FUZZ_CHECK(records == after_headers);
  if (result == kMalformedRecord) FUZZ_CHECK(records < after_headers);
  FUZZ_CHECK(fuzz::ReadFile(in) == bytes);
  return 0;
}
