// What sets each converter apart, and the conversion it runs in the frame.
//
// A converter is its input and output formats and one function that builds
// an output line from one record; the frame does the rest: it tests the
// input's header line(s), writes the output's, checks each record's comma
// count, counts the records and returns the result code.
#ifndef MIRAVEL_CONVERT_CONVERTER_H_
#define MIRAVEL_CONVERT_CONVERTER_H_

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "convert/fields.h"
#include "convert/formats.h"
#include "convert/io/file.h"
#include "convert/line_builder.h"
#include "convert/stamp.h"

namespace miravel {

enum class ConvertResult : int {
  kConverted = 0,          // the input ended; every record was converted
  kHeaderMismatch = -1,    // a header line of the input does not match
  kMalformedRecord = -2,   // a record line has the wrong number of commas
};

// The little that a record's line may depend on besides the record.
struct RecordContext {
  bool pi3000 = false;
  Stamp run_date{};  // taken once per call, by converters that use it
};

using BuildLine = void (*)(const Record& record, const RecordContext& context,
                           LineBuilder& out);

struct ConvertOptions;

// Made only with both formats and a line builder (ConverterOf): a
// converter without them does not compile.
struct Converter {
  // The frame that runs it, with its line builder inlined (Framed).
  using Run = ConvertResult (*)(const Converter& converter, InputFile& input, OutputFile* output,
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
  static ConvertResult Run(const Converter& converter, InputFile& input, OutputFile* output,
                           const ConvertOptions& options, std::int64_t& record_count);
};

template <BuildLine builder>
constexpr Converter ConverterOf(const char* name, const Format& from, const Format& to,
                                bool takes_run_date = false) {
  return Converter(name, from, to, builder, &Framed<builder>::Run, takes_run_date);
}

// Thrown out of a conversion that an interruption stopped between records.
struct Interrupted {
  int signal_number;
};

// What a 0x1A mark left unread: the input ends there, as text mode reads
// it, though the file goes on.
struct UnreadAfterMark {
  std::uint64_t line;   // physical line of the mark, from 1
  std::uint64_t bytes;  // bytes after it
};

// A malformed record, as a check of the input finds it.
struct Problem {
  static constexpr int kTooLong = -1;   // the line is longer than the longest line read
  static constexpr int kEndMark = -2;   // not a record: a 0x1A mark with bytes after it

  std::uint64_t line;    // physical line, from 1
  std::int64_t record;   // record number, from 1 after the header line(s)
  int expected_commas;
  int found_commas;      // or kTooLong, or kEndMark
  std::string_view text; // the line as read
  // Where the commas are right but the record is still malformed (or,
  // reading a calendar, a record is only approximated): a word for the
  // report ("date", "time") and what is wrong, UTF-8. Both valid only
  // while the Problem is being told.
  std::string_view why;
  std::string_view detail;
  // Not malformed: written as closely as the output format can hold it.
  bool approximated = false;
  std::uint64_t unread = 0;  // kEndMark: the bytes after the mark
};

// How far a run has come.
struct Progress {
  std::int64_t records;  // as record_count counts them
  std::uint64_t bytes_read;
  std::optional<std::uint64_t> input_size;  // where the input tells
};

// What only calendars need: the zone times are written in or read into,
// and the days of a calendar's recurring events that are read.
struct CalendarOptions {
  // An IANA name ("Asia/Tokyo"); empty: floating times in an export, the
  // system's zone in an import.
  std::string time_zone = {};
  // Both days included; none: a year before the run date, two years after.
  std::optional<CalendarDate> from = {}, to = {};
};

// The days of a calendar's recurring events that a run reads: those the
// options give, the others a year before the run date and two years
// after it (29 February of a year without one being the 28th).
struct CalendarWindow {
  CalendarDate from, to;
};
CalendarWindow WindowOf(const CalendarOptions& options, CalendarDate run_date);

// A callback added here is added to EachCallback (ical/calendar_module.h)
// too, so that what it throws stays on its own side of the calendar module.
struct ConvertOptions {
  bool pi3000 = false;
  // The local calendar date, asked for only by writers that use it.
  std::function<CalendarDate()> run_date;
  // The system's wall-clock time at an instant (see Env::LocalTimeAt).
  std::function<std::optional<LocalTime>(std::int64_t seconds)> local_time = nullptr;
  // Set by an interruption: the conversion stops at the next record.
  const std::atomic<int>* interruption = nullptr;
  // With a report, a malformed record is told to it and the run goes on
  // to the next (a check of the input); without, the run stops there.
  std::function<void(const Problem&)> report = nullptr;
  // Told how far the run has come each time more of the input is read,
  // on the thread that runs it.
  std::function<void(const Progress&)> progress = nullptr;
  // Told the header line that did not match, as read, before the run ends.
  std::function<void(std::string_view line)> header_mismatch = nullptr;
  // Told, once every record is read, of a 0x1A mark that left bytes
  // unread; with a report, the mark is reported as a problem instead.
  std::function<void(const UnreadAfterMark&)> unread = nullptr;
  // Without a report: told of the malformed record the run stops at, or of
  // why a calendar's header did not pass.
  std::function<void(const Problem&)> stopped = nullptr;
  // Told, once at the end, what a run's result has to add: how many of a
  // calendar's components were skipped and records approximated, UTF-8.
  std::function<void(const std::string&)> remark = nullptr;
  CalendarOptions calendar = {};
  // Where a run that holds more than it keeps in memory (a calendar's
  // records, for their sorting) opens its scratch files; none: it holds
  // everything in memory.
  Env* scratch = nullptr;
};

// The first n − 1 bytes of a line as read, n its length with the line end,
// equal the same bytes of the header line with its line end.
bool HeaderMatches(std::string_view line, std::string_view header);

// Runs `converter` on `input` into `output`, both closed on every way out,
// the output first. `record_count` is set to 0 once the header has passed
// and counts every record written (with a report: every record read). With
// no output, nothing is written: the records are only tested. A failure of
// the file layer is thrown as a FileError, an interruption as Interrupted.
ConvertResult Convert(const Converter& converter, InputFile& input, OutputFile* output,
                      const ConvertOptions& options, std::int64_t& record_count);
// The same on the files at two paths, opened through `env`.
ConvertResult Convert(const Converter& converter, Env& env, const std::string& input_path,
                      const std::string& output_path, const ConvertOptions& options,
                      std::int64_t& record_count);

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_CONVERTER_H_
