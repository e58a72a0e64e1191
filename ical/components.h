// The iCalendar text of an export, written straight into the output's
// buffer: the calendar's head and tail, and one component for each item,
// one after another, so that a calendar of any size is never held whole.
// libical gives only what needs its zone data: a zone's VTIMEZONE and its
// offsets from UTC.
#ifndef MIRAVEL_ICAL_COMPONENTS_H_
#define MIRAVEL_ICAL_COMPONENTS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/io/file.h"
#include "convert/item.h"
#include "ical/content_lines.h"
#include "ical/export_zone.h"
#include "ical/uids.h"

namespace miravel::ical {

class ComponentWriter {
 public:
  // Times in `zone`, or floating ones where null; `stamped` is the run
  // date, for DTSTAMP.
  ComponentWriter(const ExportZone* zone, Date stamped);

  // BEGIN:VCALENDAR, the calendar's properties and the zone's VTIMEZONE.
  void Head(OutputFile& output);
  // END:VCALENDAR.
  static void Tail(OutputFile& output) { output.Write("END:VCALENDAR\r\n"); }

  // A VEVENT (schedule entries, all-day where they cover whole days;
  // all-day anniversaries, yearly or once) or a VTODO (tasks), its UID
  // made from the UidMaker::Hash of its record's line (without its line
  // end), the `number`th. A day's instant (DTSTAMP, COMPLETED) is the
  // zone's midnight that day, or 12:00 UTC, which is the same day from
  // UTC-11 to UTC+11; DTSTAMP is never before COMPLETED.
  void Component(const Item& item, std::uint64_t hash, std::int64_t number, OutputFile& output);

 private:
  // The most a component takes beside its texts.
  std::size_t FixedRoom() const { return 768 + 2 * (zone_ != nullptr ? zone_->parameter.size() : 0); }
  // Writes the component from `out` on, which has room for it: its end.
  char* PutComponent(const Item& item, std::uint64_t hash, std::int64_t number, char* out);
  // A property of a record's text field: the end. A SUMMARY is written
  // where the text is empty too (calcurse 4.7 crashes on an event without
  // one, and drops such a task), a list (CATEGORIES) only where it is not.
  char* PutText(std::string_view name, std::string_view field, bool list, char* out);
  DateTime Instant(const Date& d) const;

  const ExportZone* zone_;
  DateTime stamp_;  // the run date's instant
  UidMaker uids_;
  Folder folder_;
  // A component too long for the output's buffer.
  std::string long_component_;
};

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_COMPONENTS_H_
