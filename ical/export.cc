#include "ical/export.h"

#include <optional>
#include <string>

#include "convert/frame.h"
#include "convert/item.h"
#include "ical/calendar_export.h"
#include "ical/components.h"

namespace miravel {
namespace {

// Writes every record's component, and with no output only reads its
// item, which is all that can refuse it.
class CalendarWriter {
 public:
  // Take() refuses a record whose dates or times are not real ones.
  static constexpr bool kSoundByCommas = false;

  CalendarWriter(const Format& format, const ical::ExportZone* zone, const ConvertOptions& options)
      : items_(format), zone_(zone), options_(options) {}

  void Begin(OutputFile* output) {
    if (output == nullptr) return;
    const CalendarDate d = options_.run_date();
    components_.emplace(zone_, Date{d.year, d.month, d.day});
    components_->Head(*output);
  }

  bool Take(const Record& record, OutputFile* output) {
    const std::uint64_t hash = output != nullptr ? ical::UidMaker::Hash(WithoutLineEnd(record.line())) : 0;
    const ItemRead read = items_.Read(record);
    if (!read.item) return false;
    if (output != nullptr) components_->Component(*read.item, hash, items_.number(), *output);
    return true;
  }

  void Explain(Problem& problem) const { items_.Explain(problem); }

  void End(OutputFile* output) {
    if (output != nullptr) ical::ComponentWriter::Tail(*output);
  }

 private:
  ical::ItemReader items_;
  const ical::ExportZone* zone_;
  const ConvertOptions& options_;
  std::optional<ical::ComponentWriter> components_;
};

}  // namespace

namespace ical {

ConvertEnd Export(const Converter& converter, InputFile& input, OutputFile* output,
                  const ConvertOptions& options, std::int64_t& record_count, FindZone find) {
  // The options' words are checked before; a zone they let through that
  // libical lacks stops the run before it starts.
  const std::string& name = options.calendar.time_zone;
  ExportZone zone;
  if (!name.empty()) {
    ZoneFound found = find(name, zone);
    if (!found.status.ok()) return {ConvertResult::kConverted, found.status};
    if (!found.found) return {ConvertResult::kConverted, Status::Unexpected("no time zone " + name)};
  }
  CalendarWriter writer(*converter.input, name.empty() ? nullptr : &zone, options);
  return RunFrame(*converter.input, input, output, options, record_count, writer);
}

}  // namespace ical

}  // namespace miravel
