// The frame every conversion of a file runs in, whatever it writes: the
// input's header line(s) tested, then one record at a time checked for its
// comma count and handed on, the records counted, and both files closed,
// the output first, on the way out.
#ifndef MIRAVEL_CONVERT_FRAME_H_
#define MIRAVEL_CONVERT_FRAME_H_

#include <atomic>
#include <cstdint>

#include "convert/converter.h"
#include "convert/fields.h"
#include "convert/formats.h"
#include "convert/io/file.h"
#include "convert/io/line_reader.h"

namespace miravel {

// The header test of every header line of `format`, in order; a line is
// read only once the one before it has passed. On a mismatch, `*failed` is
// the line that did not match (empty at the end of the input).
bool ReadHeaders(LineReader& reader, const Format& format, std::string_view* failed);

// Throws Interrupted once an interruption has come.
inline void StopIfInterrupted(const std::atomic<int>* interruption) {
  if (interruption == nullptr) return;
  if (int signal_number = interruption->load(std::memory_order_relaxed)) {
    throw Interrupted{signal_number};
  }
}

// A writer that can say why it refused a record whose commas are right
// fills in the problem's why and detail.
template <class Writer>
void Explain(const Writer& writer, Problem& problem) {
  if constexpr (requires { writer.Explain(problem); }) writer.Explain(problem);
}

// Runs the frame over `input` into `output` (none: a test of the input
// that writes nothing). `writer` is told what to write: Begin(output) once
// the header has passed, Take(record, output) for each record with the
// right comma count (false when the record is malformed all the same), and
// End(output) after the last record taken, or before a malformed one's
// result when the run stops there. Where Writer::kSoundByCommas, a record
// is sound by its comma count alone: the records of each read are taken as
// the reader passes over them, and with no output only counted.
// `record_count` is set to 0 once the header has passed and counts every
// record taken, and with a report every malformed one too. Flattened, so
// that the writer's line builder is inlined into the loop over the records.
template <class Writer>
[[gnu::flatten]] ConvertResult RunFrame(const Format& format, InputFile& input, OutputFile* output,
                                        const ConvertOptions& options, std::int64_t& record_count,
                                        Writer& writer) {
  auto finish = [&](ConvertResult result) {
    if (output != nullptr) output->Close();
    input.Close();
    return result;
  };
  LineReader reader(input);
  std::string_view failed;
  if (!ReadHeaders(reader, format, &failed)) {
    if (options.header_mismatch) options.header_mismatch(failed);
    return finish(ConvertResult::kHeaderMismatch);
  }
  record_count = 0;
  writer.Begin(output);
  const int commas = format.record_commas;
  bool malformed = false;
  std::uint64_t told = 0;  // the bytes read when progress was told last
  Record record;
  Line line;
  // An interruption stops the run, and progress is told, before the
  // records a read brought are taken.
  auto before_taking = [&] {
    StopIfInterrupted(options.interruption);
    if (options.progress && input.bytes_read() != told) {
      told = input.bytes_read();
      options.progress({record_count, told, input.size()});
    }
  };
  for (;;) {
    if constexpr (Writer::kSoundByCommas) {
      before_taking();
      if (output == nullptr) {
        record_count += static_cast<std::int64_t>(reader.PassLinesWithCommas(commas));
      } else {
        // Counted once a pass, as a count kept in memory costs every
        // record a read and a write; no one reads it during a pass.
        record_count += static_cast<std::int64_t>(
            reader.PassRecords(commas, record, [&](const Record& r) { writer.Take(r, output); }));
      }
    }
    if (!reader.Next(&line)) break;
    before_taking();
    bool split = !line.too_long && record.Split(line, commas);
    if (split && writer.Take(record, output)) {
      ++record_count;
      continue;
    }
    Problem problem{reader.line_number(), record_count + 1, commas,
                    line.too_long ? Problem::kTooLong : line.CommaCount(), line.text, {}, {}, false};
    if (split) Explain(writer, problem);
    if (!options.report) {
      if (options.stopped) options.stopped(problem);
      writer.End(output);
      return finish(ConvertResult::kMalformedRecord);
    }
    malformed = true;
    ++record_count;
    options.report(problem);
  }
  if (std::optional<LineReader::EndMark> mark = reader.MarkThatEnded(); mark && mark->bytes_after > 0) {
    if (options.report) {
      malformed = true;
      options.report({mark->line, record_count + 1, commas, Problem::kEndMark, {}, {}, {}, false,
                      mark->bytes_after});
    } else if (options.unread) {
      options.unread({mark->line, mark->bytes_after});
    }
  }
  writer.End(output);
  return finish(malformed ? ConvertResult::kMalformedRecord : ConvertResult::kConverted);
}

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_FRAME_H_
