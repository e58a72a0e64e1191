#include "convert/converter.h"

#include <cstring>

#include "convert/file.h"
#include "convert/line_reader.h"

namespace miravel {
namespace {

// Record::Split holds the fields of the widest record there is.
static_assert(kOrganizerToDoFormat.record_commas < Record::kMaxFields);

ConvertResult Finish(OutputFile& output, InputFile& input, ConvertResult result) {
  output.Close();
  input.Close();
  return result;
}

const std::atomic<int> kNever{0};

// Throws Interrupted once an interruption has come.
void StopIfInterrupted(const std::atomic<int>& interruption) {
  if (int signal_number = interruption.load(std::memory_order_relaxed)) {
    throw Interrupted{signal_number};
  }
}

// The header test of every header line of `format`, in order; a line is
// read only once the one before it has passed.
bool ReadHeaders(LineReader& reader, const Format& format) {
  Line line;
  for (std::size_t i = 0; i < format.header_count; ++i) {
    if (!reader.Next(&line) || line.too_long || !HeaderMatches(line.text, format.header[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool HeaderMatches(std::string_view line, std::string_view header) {
  std::size_t compared = line.size() - 1;
  // The header's own line end is the byte after its text; a line as read
  // holds no LF before its end, so it can only match within the text.
  return !line.empty() && compared <= header.size() &&
         std::memcmp(line.data(), header.data(), compared) == 0;
}

ConvertResult Convert(const Converter& converter, Env& env, const std::string& input_path,
                      const std::string& output_path, const ConvertOptions& options,
                      std::int64_t& record_count) {
  // Opened in this order so that the output closes first on any way out.
  InputFile input(env, input_path);
  OutputFile output(env, output_path);
  return Convert(converter, input, output, options, record_count);
}

ConvertResult Convert(const Converter& converter, InputFile& input, OutputFile& output,
                      const ConvertOptions& options, std::int64_t& record_count) {
  LineReader reader(input);
  if (!ReadHeaders(reader, *converter.input)) {
    return Finish(output, input, ConvertResult::kHeaderMismatch);
  }
  record_count = 0;
  for (std::size_t i = 0; i < converter.output->header_count; ++i) {
    output.WriteLine(converter.output->header[i]);
  }

  RecordContext context;
  context.pi3000 = options.pi3000;
  if (converter.takes_run_date) context.run_date = FromCalendar(options.run_date());

  const std::atomic<int>& interruption =
      options.interruption != nullptr ? *options.interruption : kNever;
  const int commas = converter.input->record_commas;
  Record record;
  Line line;
  while (reader.Next(&line)) {
    StopIfInterrupted(interruption);
    if (line.too_long || !record.Split(line.text, commas)) {
      return Finish(output, input, ConvertResult::kMalformedRecord);
    }
    std::size_t room = line.text.size() + LineBuilder::kMaxGrowth;
    LineBuilder out(output.ReserveLine(room), room);
    converter.build(record, context, out);
    output.CommitLine(out.size());
    ++record_count;
  }
  return Finish(output, input, ConvertResult::kConverted);
}

CheckSummary CheckRecords(const Converter& converter, InputFile& input,
                          const std::function<void(const Problem&)>& report,
                          const std::atomic<int>* interruption) {
  LineReader reader(input);
  CheckSummary summary;
  if (!ReadHeaders(reader, *converter.input)) {
    input.Close();
    summary.result = ConvertResult::kHeaderMismatch;
    return summary;
  }
  const int commas = converter.input->record_commas;
  Record record;
  Line line;
  while (reader.Next(&line)) {
    StopIfInterrupted(interruption != nullptr ? *interruption : kNever);
    ++summary.records;
    if (!line.too_long && record.Split(line.text, commas)) continue;
    ++summary.malformed;
    summary.result = ConvertResult::kMalformedRecord;
    report({reader.line_number(), summary.records, commas,
            line.too_long ? -1 : CommaCount(line.text), line.text});
  }
  input.Close();
  return summary;
}

}  // namespace miravel
