// What sets each converter apart, and the conversion it runs in the frame.
//
// A converter is its input and output formats and one function that builds
// an output line from one record; the frame does the rest: it tests the
// input's header line(s), writes the output's, checks each record's comma
// count, counts the records and returns the result code, or the status of
// the failure or interruption that stopped it.
#ifndef MIRAVEL_CONVERT_CONVERTER_H_
#define MIRAVEL_CONVERT_CONVERTER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/fields.h"
#include "convert/formats.h"
#include "convert/io/file.h"
#include "convert/line_builder.h"
#include "convert/options.h"
#include "convert/stamp.h"

namespace miravel {

enum class ConvertResult : int {
  kConverted = 0,          // the input ended; every record was converted
  kHeaderMismatch = -1,    // a header line of the input does not match
  kMalformedRecord = -2,   // a record line has the wrong number of commas
};

// How a run ended: its result, or where `status` is not ok, what stopped
// it (a file that failed, an interruption, a report that could not be
// written), and `result` says nothing.
struct ConvertEnd {
  ConvertResult result = ConvertResult::kConverted;
  Status status = {};
};

// The little that a record's line may depend on besides the record.
struct RecordContext {
  bool pi3000 = false;
  Stamp run_date{};  // taken once per call, by converters that use it
};

using BuildLine = void (*)(const Record& record, const RecordContext& context,
                           LineBuilder& out);

// Made only with both formats and a line builder (ConverterOf): a
// converter without them does not compile.
struct Converter {
  // The frame that runs it, with its line builder inlined (Framed).
  using Run = ConvertEnd (*)(const Converter& converter, InputFile& input, OutputFile* output,
                             const ConvertOptions& options, std::int64_t& record_count);

  constexpr Converter(const char* converter_name, const Format& from, const Format& to,
                      BuildLine builder, Run framed, bool takes_the_run_date)
      : name(converter_name), input(&from), output(&to), build(builder), run(framed),
        takes_run_date(takes_the_run_date) {}

  const char* name;
  const Format* input;
  const Format* output;
  BuildLine build;
  Run run;
  bool takes_run_date;
};

// A converter's frame, its line builder called directly, where it can be
// inlined: declared here, defined in framed.h, and made by the source
// that defines the builder, with `template struct Framed<builder>;`.
template <BuildLine build>
struct Framed {
  static ConvertEnd Run(const Converter& converter, InputFile& input, OutputFile* output,
                        const ConvertOptions& options, std::int64_t& record_count);
};

template <BuildLine builder>
constexpr Converter ConverterOf(const char* name, const Format& from, const Format& to,
                                bool takes_run_date = false) {
  return Converter(name, from, to, builder, &Framed<builder>::Run, takes_run_date);
}

// The first n − 1 bytes of a line as read, n its length with the line end,
// equal the same bytes of the header line with its line end.
bool HeaderMatches(std::string_view line, std::string_view header);

// Runs `converter` on `input` into `output`, both closed on every way out,
// the output first. `record_count` is set to 0 once the header has passed
// and counts every record written (with a report: every record read). With
// no output, nothing is written: the records are only tested. A failure of
// the file layer, or an interruption, ends it in its status.
ConvertEnd Convert(const Converter& converter, InputFile& input, OutputFile* output,
                   const ConvertOptions& options, std::int64_t& record_count);
// The same on the files at two paths, opened through `env`; the output is
// not opened where the input does not open.
ConvertEnd Convert(const Converter& converter, Env& env, const std::string& input_path,
                   const std::string& output_path, const ConvertOptions& options,
                   std::int64_t& record_count);

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_CONVERTER_H_
