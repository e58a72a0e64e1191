#include "ical/export.h"

#include <optional>
#include <string>
#include <string_view>

#include "convert/frame.h"
#include "convert/item.h"
#include "ical/calendar_export.h"
#include "ical/components.h"

namespace miravel {
namespace {

// Writes every record's component, and with no output only reads its
// item, which is all that can refuse it. Records are kept back four at a
// time, as the hashes of their UIDs are worked out together: each byte of
// a hash waits on the one before, and four hashes wait no longer than one.
// Each is read into an item of its own place, which its reader fills in.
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
    if (output == nullptr) return items_.Read(record, &kept_[0].item);
    Kept& kept = kept_[kept_count_];
    if (!items_.Read(record, &kept.item)) return false;
    kept.line = WithoutLineEnd(record.line());
    kept.number = items_.number();
    if (++kept_count_ == kKept) BeforeReading(output);
    return true;
  }

  // The records kept back point into what the reader has read: written
  // before it reads more.
  void BeforeReading(OutputFile* output) {
    if (kept_count_ == 0) return;
    std::string_view lines[kKept];
    std::uint64_t hashes[kKept];
    for (int i = 0; i < kept_count_; ++i) lines[i] = kept_[i].line;
    ical::UidMaker::Hashes(lines, kept_count_, hashes);
    for (int i = 0; i < kept_count_; ++i) {
      components_->Component(kept_[i].item, hashes[i], kept_[i].number, *output);
    }
    kept_count_ = 0;
  }

  void Explain(Problem& problem) const { items_.Explain(problem); }

  void End(OutputFile* output) {
    if (output == nullptr) return;
    BeforeReading(output);
    ical::ComponentWriter::Tail(*output);
  }

 private:
  static constexpr int kKept = 4;
  struct Kept {
    Item item;
    std::string_view line;  // without its line end
    std::int64_t number;
  };

  ical::ItemReader items_;
  const ical::ExportZone* zone_;
  const ConvertOptions& options_;
  std::optional<ical::ComponentWriter> components_;
  Kept kept_[kKept];
  int kept_count_ = 0;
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
