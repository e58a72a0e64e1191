// The frame of a conversion with its line builder called directly, for
// the sources that define line builders: each makes its converters'
// frames with `template struct Framed<builder>;`, where the builder can
// be inlined into the loop over the records.
#ifndef MIRAVEL_CONVERT_FRAMED_H_
#define MIRAVEL_CONVERT_FRAMED_H_

#include "convert/converter.h"
#include "convert/frame.h"
#include "convert/line_builder.h"

namespace miravel {
namespace framed_internal {

// Writes each record as one line of the output format; with no output,
// the comma count alone tells a sound record.
template <BuildLine build>
class LineWriter {
 public:
  // Take() never refuses a record.
  static constexpr bool kSoundByCommas = true;

  LineWriter(const Converter& converter, const ConvertOptions& options)
      : converter_(converter), options_(options) {}

  void Begin(OutputFile* output) {
    if (output == nullptr) return;
    for (std::size_t i = 0; i < converter_.output->header_count; ++i) {
      output->WriteLine(converter_.output->header[i]);
    }
    spill_.output = output;
    context_.pi3000 = options_.pi3000;
    if (converter_.takes_run_date) context_.run_date = FromCalendar(options_.run_date());
  }
  bool Take(const Record& record, OutputFile* output) {
    if (output == nullptr) return true;
    const OutputFile::LineRoom room = output->ReserveLine(record.line().size() + LineBuilder::kMaxGrowth);
    LineBuilder out(room.begin, static_cast<std::size_t>(room.limit - room.begin), &spill_);
    build(record, context_, out);
    output->CommitLine(out.size());
    return true;
  }
  void End(OutputFile*) {}

 private:
  // A line is built whole in the output's buffer as far as it holds it;
  // past that, long fields go on to the output as they come, with room for
  // this much after each, so that no line is held whole however long.
  static constexpr std::size_t kWholeLine = 16 * 1024;

  struct OutputSpill final : LineSpill {
    OutputFile* output = nullptr;
    Room Spill(std::size_t built, const char* bytes, std::size_t n) override {
      output->KeepBuilt(built);
      output->Write({bytes, n});
      const OutputFile::LineRoom room = output->ReserveLine(kWholeLine);
      return {room.begin, room.limit};
    }
  };

  const Converter& converter_;
  const ConvertOptions& options_;
  RecordContext context_;
  OutputSpill spill_;
};

}  // namespace framed_internal

template <BuildLine build>
ConvertEnd Framed<build>::Run(const Converter& converter, InputFile& input, OutputFile* output,
                              const ConvertOptions& options, std::int64_t& record_count) {
  framed_internal::LineWriter<build> writer(converter, options);
  return RunFrame(*converter.input, input, output, options, record_count, writer);
}

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_FRAMED_H_
