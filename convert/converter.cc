#include "convert/converter.h"

#include <cstring>

#include "convert/frame.h"
#include "convert/io/file.h"
#include "convert/io/line_reader.h"

namespace miravel {
namespace {

// Writes each record as one line of the output format; with no output,
// the comma count alone tells a sound record.
class LineWriter {
 public:
  LineWriter(const Converter& converter, const ConvertOptions& options)
      : converter_(converter), options_(options) {}

  void Begin(OutputFile* output) {
    if (output == nullptr) return;
    for (std::size_t i = 0; i < converter_.output->header_count; ++i) {
      output->WriteLine(converter_.output->header[i]);
    }
    context_.pi3000 = options_.pi3000;
    if (converter_.takes_run_date) context_.run_date = FromCalendar(options_.run_date());
  }

  bool Take(const Record& record, OutputFile* output) {
    if (output == nullptr) return true;
    std::size_t room = record.line().size() + LineBuilder::kMaxGrowth;
    LineBuilder out(output->ReserveLine(room), room);
    converter_.build(record, context_, out);
    output->CommitLine(out.size());
    return true;
  }

  void End(OutputFile*) {}

 private:
  const Converter& converter_;
  const ConvertOptions& options_;
  RecordContext context_;
};

}  // namespace

bool ReadHeaders(LineReader& reader, const Format& format, std::string_view* failed) {
  Line line;
  for (std::size_t i = 0; i < format.header_count; ++i) {
    if (!reader.Next(&line)) {
      *failed = {};
      return false;
    }
    if (line.too_long || !HeaderMatches(line.text, format.header[i])) {
      *failed = line.text;
      return false;
    }
  }
  return true;
}

bool HeaderMatches(std::string_view line, std::string_view header) {
  std::size_t compared = line.size() - 1;
  // The header's own line end is the byte after its text; a line as read
  // holds no LF before its end, so it can only match within the text.
  return !line.empty() && compared <= header.size() &&
         std::memcmp(line.data(), header.data(), compared) == 0;
}

ConvertResult Convert(const Converter& converter, InputFile& input, OutputFile* output,
                      const ConvertOptions& options, std::int64_t& record_count) {
  LineWriter writer(converter, options);
  return RunFrame(*converter.input, input, output, options, record_count, writer);
}

ConvertResult Convert(const Converter& converter, Env& env, const std::string& input_path,
                      const std::string& output_path, const ConvertOptions& options,
                      std::int64_t& record_count) {
  // Opened in this order so that the output closes first on any way out.
  InputFile input(env, input_path);
  OutputFile output(env, output_path);
  return Convert(converter, input, &output, options, record_count);
}

}  // namespace miravel
