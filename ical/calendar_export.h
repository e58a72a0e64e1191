// The export as the program runs it, whether or not libical is loaded:
// the calendar is written here, and only a zone's data comes from libical.
#ifndef MIRAVEL_ICAL_CALENDAR_EXPORT_H_
#define MIRAVEL_ICAL_CALENDAR_EXPORT_H_

#include <cstdint>
#include <string>

#include "convert/converter.h"
#include "convert/formats.h"
#include "convert/item.h"
#include "ical/export_zone.h"

namespace miravel::ical {

// The item of each record an export takes, and why one was refused.
class ItemReader {
 public:
  explicit ItemReader(const Format& format) : format_(format) {}

  // Reads the item of the next record, counted from 1, into `item` (see
  // ReadItem); false, the flaw kept to be explained, where a date or time
  // of it is not a real one.
  bool Read(const Record& record, Item* item) {
    ++number_;
    if (format_.read_item(record, item, &flaw_)) return true;
    detail_ = FlawText(format_, record, flaw_);
    return false;
  }
  std::int64_t number() const { return number_; }
  // The last refused record's why and detail, for the frame's problem.
  void Explain(Problem& problem) const {
    problem.why = FlawWord(flaw_);
    problem.detail = detail_;
  }

 private:
  const Format& format_;
  std::int64_t number_ = 0;
  Flaw flaw_;
  std::string detail_;
};

// What an export's times are in, found by the zone's name.
using FindZone = ZoneFound (*)(const std::string& name, ExportZone& zone);

// ExportCalendar (export.h), its times in the zone of
// options.calendar.time_zone, as `find` finds it, or floating where the
// name is empty; an unknown one ends the run before it starts.
ConvertEnd Export(const Converter& converter, InputFile& input, OutputFile* output,
                  const ConvertOptions& options, std::int64_t& record_count, FindZone find);

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_CALENDAR_EXPORT_H_
