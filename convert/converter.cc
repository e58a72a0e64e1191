#include "convert/converter.h"

#include <cstring>

#include "convert/frame.h"
#include "convert/io/file.h"
#include "convert/io/line_reader.h"

namespace miravel {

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

ConvertEnd Convert(const Converter& converter, InputFile& input, OutputFile* output,
                   const ConvertOptions& options, std::int64_t& record_count) {
  return converter.run(converter, input, output, options, record_count);
}

ConvertEnd Convert(const Converter& converter, Env& env, const std::string& input_path,
                   const std::string& output_path, const ConvertOptions& options,
                   std::int64_t& record_count) {
  // Opened in this order so that the output closes first on any way out.
  InputFile input(env, input_path);
  if (!input.ok()) return {ConvertResult::kConverted, input.status()};
  OutputFile output(env, output_path);
  return Convert(converter, input, &output, options, record_count);
}

}  // namespace miravel
