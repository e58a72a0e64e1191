// Every converter inside the frame. The first byte chooses the converter
// (bits 0-2), PI-3000 (bit 3) and the kind of input (bit 4):
// - arbitrary bytes: the result code, the output's shape, the record count
//   and the input kept; and the same bytes as JSON Lines, one object of
//   valid UTF-8 without a control byte a record;
// - records rendered from entries of the model: every output byte as the
//   model renders the same entries in the output format, and the way back
//   through the opposite converter gives the records back, less what the
//   output format cannot carry.
#include <cstddef>
#include <cstdint>

#include "convert/converters.h"
#include "convert/io/line_reader.h"
#include "convert/json_lines.h"
#include "fuzz/fuzz_util.h"
#include "fuzz/model.h"

namespace {

using namespace miravel;

constexpr CalendarDate kRunDate{1997, 3, 9};
constexpr std::int64_t kUntouched = -7;
// What the output held before each run.
const std::string kBefore = "an older output\r\n";

std::string Headers(const Format& format) {
  std::string out;
  for (std::size_t i = 0; i < format.header_count; ++i) out += std::string(format.header[i]) + "\r\n";
  return out;
}

struct Converted {
  ConvertResult result;
  std::int64_t records;
  std::string output;
  int asked;  // for the run date
};

Converted Run(const Converter& converter, std::string_view input, bool pi3000) {
  std::string in = fuzz::ScratchDir() + "/in", out = fuzz::ScratchDir() + "/out";
  fuzz::WriteFile(in, input);
  fuzz::WriteFile(out, kBefore);
  Converted c{ConvertResult::kConverted, kUntouched, {}, 0};
  ConvertOptions options{pi3000, [&] {
                           ++c.asked;
                           return kRunDate;
                         }};
  ConvertEnd end = Convert(converter, DefaultEnv(), in, out, options, c.records);
  FUZZ_CHECK(end.status.ok());
  c.result = end.result;
  c.output = fuzz::ReadFile(out);
  FUZZ_CHECK(fuzz::ReadFile(in) == input);
  return c;
}

// Whether a text is well-formed UTF-8 with no control byte.
bool ShownUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x20 || b == 0x7F) return false;
    std::size_t n = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

// The input's records as JSON Lines: an object a line for each record
// taken, and one more for the malformed record the run stops at.
void AsJson(const Converter& converter, std::string_view bytes) {
  std::string in = fuzz::ScratchDir() + "/in", out = fuzz::ScratchDir() + "/json";
  fuzz::WriteFile(in, bytes);
  fuzz::WriteFile(out, "");
  ConvertOptions options{false, [] { return kRunDate; }};
  std::int64_t records = kUntouched;
  ConvertEnd end;
  {
    InputFile input(DefaultEnv(), in);
    OutputFile output(DefaultEnv(), out);
    end = WriteJsonLines(converter, input, &output, options, records);
  }
  FUZZ_CHECK(end.status.ok());
  std::string json = fuzz::ReadFile(out);
  if (end.result == ConvertResult::kHeaderMismatch) {
    FUZZ_CHECK(json.empty());
    return;
  }
  FUZZ_CHECK(json.empty() || json.back() == '\n');
  std::int64_t objects = 0;
  for (std::size_t at = 0; at < json.size(); ++objects) {
    std::size_t lf = json.find('\n', at);
    std::string_view object(json.data() + at, lf - at);
    FUZZ_CHECK(object.size() >= 2 && object.front() == '{' && object.back() == '}' && ShownUtf8(object));
    at = lf + 1;
  }
  FUZZ_CHECK(objects == records + (end.result == ConvertResult::kMalformedRecord ? 1 : 0));
}

void Arbitrary(const Converter& converter, std::string_view bytes, bool pi3000) {
  Converted c = Run(converter, bytes, pi3000);
  fuzz::CheckOutput(converter, c.result, c.records, c.output, kBefore);
  FUZZ_CHECK(c.asked <= (converter.takes_run_date ? 1 : 0));
  if (c.result == ConvertResult::kHeaderMismatch) FUZZ_CHECK(c.records == kUntouched);
  // Every line after the header(s) is a record, converted or stopped at.
  std::int64_t after_headers =
      static_cast<std::int64_t>(fuzz::ModelLines(bytes, LineReader::kMaxLine).size()) -
      static_cast<std::int64_t>(converter.input->header_count);
  if (c.result == ConvertResult::kConverted) FUZZ_CHECK(c.records == after_headers);
  if (c.result == ConvertResult::kMalformedRecord) FUZZ_CHECK(c.records < after_headers);
  AsJson(converter, bytes);
}

const Converter& Opposite(const Converter& converter) {
  for (const ConverterEntry& entry : kConverters) {
    if (entry.converter->input == converter.output && entry.converter->output == converter.input) {
      return *entry.converter;
    }
  }
  std::abort();
}

void Modelled(const Converter& converter, fuzz::Bytes& bytes, bool pi3000) {
  const Format& from = *converter.input;
  const Format& to = *converter.output;
  const fuzz::Run run{pi3000, {kRunDate.year, kRunDate.month, kRunDate.day, 0, 0, 0}};
  std::string input = Headers(from), expected = Headers(to), back = Headers(from);
  int n = bytes.Range(1, 12);
  for (int i = 0; i < n; ++i) {
    fuzz::Entry entry = fuzz::Generate(bytes, from, to);
    fuzz::Entry there = fuzz::Carried(entry, to, run);
    input += fuzz::Render(entry, from) + "\r\n";
    expected += fuzz::Render(there, to) + "\r\n";
    back += fuzz::Render(fuzz::Carried(there, from, run), from) + "\r\n";
  }
  if (bytes.Bit()) input.resize(input.size() - 2);  // the last record without its line end

  Converted c = Run(converter, input, pi3000);
  FUZZ_CHECK(c.result == ConvertResult::kConverted);
  FUZZ_CHECK(c.records == n);
  FUZZ_CHECK(c.output == expected);
  Converted returned = Run(Opposite(converter), c.output, pi3000);
  FUZZ_CHECK(returned.result == ConvertResult::kConverted);
  FUZZ_CHECK(returned.output == back);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A format of the converter table that the model has not learnt stops
  // the fuzzer at once, whichever converter the input chooses.
  static const bool modelled = fuzz::ModelsEveryFormat(kFormats);
  FUZZ_CHECK(modelled);
  if (size == 0) return 0;
  const Converter& converter = *kConverters[data[0] % kConverters.size()].converter;
  bool pi3000 = (data[0] & 8) != 0;
  if (data[0] & 16) {
    fuzz::Bytes bytes(data + 1, size - 1);
    Modelled(converter, bytes, pi3000);
  } else {
    Arbitrary(converter, {reinterpret_cast<const char*>(data) + 1, size - 1}, pi3000);
  }
  return 0;
}
