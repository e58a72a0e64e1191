// The iCalendar import on arbitrary bytes. The first byte chooses the
// format written (bits 0-2), the zone read into (bits 3-4) and whether the
// bytes follow a BEGIN:VCALENDAR line (bit 5), so that most of them reach
// the components. Whatever the bytes: a result, never a crash; the output
// its header and one line a record, each no longer than one read of the
// link software takes, that the format's own check finds sound; every
// report line a word of the import's; the input kept. The work is bounded
// by the import's own budget, and scripts/fuzz holds each input to a time
// and a memory limit.
#include <cstddef>
#include <cstdint>
#include <set>

#include "convert/converters.h"
#include "convert/record_writer.h"
#include "fuzz/fuzz_util.h"
#include "ical/import.h"

namespace {

using namespace miravel;

const std::string kBefore = "an older output\r\n";
constexpr const char* kZones[] = {"", "Asia/Tokyo", "America/New_York", "Australia/Lord_Howe"};
const std::set<std::string_view> kWords = {"cut",    "unmapped", "replaced", "long",      "limit",   "zone",
                                           "repeat", "seconds",  "skipped",  "broken",    "date",    "time",
                                           "end",    "duration", "rule",     "cancelled", "too large", "outside"};

// The converter whose input is `format`: its frame checks a file of it.
const Converter& CheckerOf(const Format* format) {
  for (const ConverterEntry& e : kConverters) {
    if (e.converter->input == format) return *e.converter;
  }
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const ConverterEntry& entry = kConverters[data[0] % kConverters.size()];
  const Converter& converter = *entry.converter;
  std::string input = (data[0] & 0x20) ? "BEGIN:VCALENDAR\r\n" : "";
  input.append(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string in = fuzz::ScratchDir() + "/in.ics", out = fuzz::ScratchDir() + "/out.csv";
  fuzz::WriteFile(in, input);
  fuzz::WriteFile(out, kBefore);

  ConvertOptions options;
  options.run_date = [] { return CalendarDate{2026, 6, 1}; };
  options.local_time = [](std::int64_t) { return std::nullopt; };
  options.calendar.time_zone = kZones[(data[0] >> 3) & 3];
  options.scratch = &DefaultEnv();
  std::uint64_t lines = 1;
  for (char c : input) lines += c == '\n';
  std::int64_t reported = 0;
  options.report = [&](const Problem& p) {
    FUZZ_CHECK(p.approximated);
    FUZZ_CHECK(p.line >= 1 && p.line <= lines);
    for (std::size_t at = 0, comma; at <= p.why.size(); at = comma + 1) {
      comma = p.why.find(',', at);
      if (comma == std::string_view::npos) comma = p.why.size();
      FUZZ_CHECK(kWords.count(p.why.substr(at, comma - at)) == 1);
    }
    ++reported;
    return Status();
  };
  std::int64_t records = -7;
  ConvertEnd imported;
  {
    InputFile input_file(DefaultEnv(), in);
    OutputFile output_file(DefaultEnv(), out);
    imported = ImportCalendar(converter, input_file, &output_file, options, records);
  }
  FUZZ_CHECK(imported.status.ok());
  const ConvertResult result = imported.result;
  const std::string output = fuzz::ReadFile(out);
  FUZZ_CHECK(fuzz::ReadFile(in) == input);
  FUZZ_CHECK(result != ConvertResult::kMalformedRecord);
  if (result == ConvertResult::kHeaderMismatch) {
    FUZZ_CHECK(records == -7 && reported == 0);
  }
  // The output as the format's writer shapes it, and each record line one
  // read of the link software.
  fuzz::CheckOutput(converter, result, records, output, kBefore);
  for (std::size_t at = 0, end; at < output.size(); at = end + 2) {
    end = output.find("\r\n", at);
    FUZZ_CHECK(end - at <= kRecordLineLimit);
  }
  if (result != ConvertResult::kConverted) return 0;
  // What was written passes the format's own check.
  ConvertOptions check;
  check.run_date = options.run_date;
  std::int64_t malformed = 0, checked = 0;
  check.report = [&](const Problem&) {
    ++malformed;
    return Status();
  };
  InputFile written(DefaultEnv(), out);
  ConvertEnd checked_end = Convert(CheckerOf(converter.output), written, nullptr, check, checked);
  FUZZ_CHECK(checked_end.status.ok() && checked_end.result == ConvertResult::kConverted);
  FUZZ_CHECK(malformed == 0 && checked == records);
  return 0;
}
