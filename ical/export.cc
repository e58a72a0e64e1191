#include "ical/export.h"

#include "convert/converters.h"
#include "convert/frame.h"
#include "convert/item.h"
#include "ical/calendar_module.h"
#include "ical/calendar.h"
#include "ical/text.h"
#include "ical/uids.h"

namespace miravel {
namespace {

// Makes every record's component whether or not there is an output, so
// that a test of the input refuses exactly what an export would.
class CalendarWriter {
 public:
  // Take() refuses a record whose dates or times are not real ones.
  static constexpr bool kSoundByCommas = false;

  CalendarWriter(const Format& format, const ConvertOptions& options, icaltimezone* zone)
      : format_(format), options_(options), maker_(zone) {}

  void Begin(OutputFile* output) {
    CalendarDate d = options_.run_date();
    stamped_ = {d.year, d.month, d.day};
    if (output != nullptr) output->Write(maker_.Head());
  }

  bool Take(const Record& record, OutputFile* output) {
    ++number_;
    ItemRead read = format_.read_item(record);
    if (!read.item) {
      flaw_ = read.flaw;
      detail_ = FlawText(format_, record, read.flaw);
      return false;
    }
    const Item& item = *read.item;
    ical::ComponentInfo info{uids_.Next(WithoutLineEnd(record.line()), number_),
                             ical::CalendarText(Unquoted(item.text)),
                             ical::CalendarText(Unquoted(item.category)), stamped_};
    std::string component = maker_.Component(item, info);
    if (output != nullptr) output->Write(component);
    return true;
  }

  void Explain(Problem& problem) const {
    problem.why = FlawWord(flaw_);
    problem.detail = detail_;
  }

  void End(OutputFile* output) {
    if (output != nullptr) output->Write(ical::CalendarMaker::Tail());
  }

 private:
  const Format& format_;
  const ConvertOptions& options_;
  ical::CalendarMaker maker_;
  ical::UidMaker uids_;
  Date stamped_{};
  std::int64_t number_ = 0;
  Flaw flaw_;
  std::string detail_;
};

}  // namespace

namespace ical {

ConvertEnd Export(const Converter& converter, InputFile& input, OutputFile* output,
                  const ConvertOptions& options, std::int64_t& record_count) {
  // The options' words are checked before; a zone they let through that
  // libical lacks stops the run before it starts.
  icaltimezone* zone = BuiltinZone(options.calendar.time_zone);
  if (zone == nullptr && !options.calendar.time_zone.empty()) {
    return {ConvertResult::kConverted, Status::Unexpected("no time zone " + options.calendar.time_zone)};
  }
  const Format& format = OwnFormat(*converter.input);
  CalendarWriter writer(format, options, zone);
  return RunFrame(format, input, output, options, record_count, writer);
}

bool ZoneKnown(const std::string& name) { return BuiltinZone(name) != nullptr; }

}  // namespace ical

}  // namespace miravel
