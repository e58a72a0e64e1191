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

// What stops a run between records: the first failure of either file,
// which each keeps, or an interruption. Looked at once a read, and before
// anything more is written once a callback has been told something.
class RunStop {
 public:
  RunStop(const std::atomic<int>* interruption, const InputFile& input, const OutputFile* output)
      : interruption_(interruption), input_(input), output_(output) {}

  bool files_failed() const { return !input_.ok() || (output_ != nullptr && !output_->ok()); }
  bool operator()() const {
    return files_failed() || (interruption_ != nullptr && interruption_->load(std::memory_order_relaxed) != 0);
  }
  // Once it has stopped: why.
  Status status() const {
    if (!input_.ok()) return input_.status();
    if (output_ != nullptr && !output_->ok()) return output_->status();
    return Status::Interrupted(interruption_->load(std::memory_order_relaxed));
  }

 private:
  const std::atomic<int>* interruption_;
  const InputFile& input_;
  const OutputFile* output_;
};

// A writer that can say why it refused a record whose commas are right
// fills in the problem's why and detail.
template <class Writer>
void Explain(const Writer& writer, Problem& problem) {
  if constexpr (requires { writer.Explain(problem); }) writer.Explain(problem);
}

// Runs the frame over `input` into `output` (none: a test of the input
// that writes nothing); a run that a failure or an interruption stopped
// ends in its status, both files left as they are for the request to give
// the output up. `writer` is told what to write: Begin(output) once
// the header has passed, Take(record, output) for each record with the
// right comma count (false when the record is malformed all the same), and
// End(output) after the last record taken, or before a malformed one's
// result when the run stops there; a writer that keeps records back is
// told BeforeReading(output) before the reader may move what it has read,
// which the records point into. The records of each read are taken as
// the reader passes over them, up to the first that Take() refuses. Where
// Writer::kSoundByCommas, a record is sound by its comma count alone: with
// no output, those are only counted. `record_count` is set to 0 once the
// header has passed and counts every record taken, and with a report
// every malformed one too. Flattened, so that the writer's line builder
// is inlined into the loop over the records.
template <class Writer>
[[gnu::flatten]] ConvertEnd RunFrame(const Format& format, InputFile& input, OutputFile* output,
                                     const ConvertOptions& options, std::int64_t& record_count,
                                     Writer& writer) {
  const RunStop stop(options.interruption, input, output);
  // What is looked at once a read is kept out of line, so that the loop
  // over the records keeps its registers to itself.
  auto stopped = [&]() __attribute__((noinline)) { return ConvertEnd{ConvertResult::kConverted, stop.status()}; };
  // The output is ended and both files closed, the output first, only
  // where nothing has failed.
  auto finish = [&](ConvertResult result) {
    if (stop.files_failed()) return stopped();
    if (result != ConvertResult::kHeaderMismatch) writer.End(output);
    if (output != nullptr && result == ConvertResult::kConverted) output->Claim();
    if (output != nullptr) output->Close();
    if (stop.files_failed()) return stopped();
    input.Close();
    if (stop.files_failed()) return stopped();
    return ConvertEnd{result, {}};
  };
  if (stop.files_failed()) return stopped();
  LineReader reader(input);
  std::string_view failed;
  if (!ReadHeaders(reader, format, &failed)) {
    if (stop.files_failed()) return stopped();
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
  // A failure or an interruption stops the run, and progress is told,
  // before the records a read brought are taken.
  auto before_taking = [&]() __attribute__((noinline)) {
    if (stop()) return false;
    if (options.progress && input.bytes_read() != told) {
      told = input.bytes_read();
      options.progress({record_count, told, input.size()});
      if (!input.ok()) return false;
    }
    return true;
  };
  // A record the writer refused, or a line that is none: told to the
  // report, or the end of the run, which is returned.
  auto malformed_record = [&](Problem& problem) -> std::optional<ConvertEnd> {
    if (!options.report) {
      if (options.stopped) options.stopped(problem);
      return finish(ConvertResult::kMalformedRecord);
    }
    malformed = true;
    ++record_count;
    if (Status s = options.report(problem); !s.ok()) return ConvertEnd{ConvertResult::kConverted, s};
    return std::nullopt;
  };
  for (;;) {
    if (!before_taking()) return stopped();
    if constexpr (Writer::kSoundByCommas) {
      if (output == nullptr) {
        record_count += static_cast<std::int64_t>(reader.PassLinesWithCommas(commas));
      } else {
        // Counted once a pass, as a count kept in memory costs every
        // record a read and a write; no one reads it during a pass.
        record_count += static_cast<std::int64_t>(
            reader.PassRecords(commas, record, [&](const Record& r) { writer.Take(r, output); }));
        if (!output->ok()) return stopped();
      }
    } else {
      bool refused = false;
      const auto passed = static_cast<std::int64_t>(reader.PassRecords(commas, record, [&](const Record& r) {
        refused = !writer.Take(r, output);
        return !refused;
      }));
      if (output != nullptr && !output->ok()) return stopped();
      record_count += refused ? passed - 1 : passed;
      if (refused) {
        // The pass stopped after it, its line counted.
        Problem problem{reader.line_number(), record_count + 1, commas, commas, record.line(), {}, {}, false};
        Explain(writer, problem);
        if (std::optional<ConvertEnd> end = malformed_record(problem)) return *end;
        continue;
      }
    }
    if constexpr (requires { writer.BeforeReading(output); }) writer.BeforeReading(output);
    if (!reader.Next(&line)) break;
    if (!before_taking()) return stopped();
    bool split = !line.too_long && record.Split(line, commas);
    if (split && writer.Take(record, output)) {
      ++record_count;
      continue;
    }
    Problem problem{reader.line_number(), record_count + 1, commas,
                    line.too_long ? Problem::kTooLong : line.CommaCount(), line.text, {}, {}, false};
    if (split) Explain(writer, problem);
    if (std::optional<ConvertEnd> end = malformed_record(problem)) return *end;
  }
  if (stop.files_failed()) return stopped();
  if (std::optional<LineReader::EndMark> mark = reader.MarkThatEnded(); mark && mark->bytes_after > 0) {
    if (stop.files_failed()) return stopped();
    if (options.report) {
      malformed = true;
      Status s = options.report({mark->line, record_count + 1, commas, Problem::kEndMark, {}, {}, {}, false,
                                 mark->bytes_after});
      if (!s.ok()) return {ConvertResult::kConverted, s};
    } else if (options.unread) {
      options.unread({mark->line, mark->bytes_after});
    }
  }
  return finish(malformed ? ConvertResult::kMalformedRecord : ConvertResult::kConverted);
}

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_FRAME_H_
