// A file of calendars read one component at a time, so that a calendar of
// any size is never held whole: the lines of each component inside each
// VCALENDAR of the file in turn, handed over as one text for libical, with
// only the properties that a record can hold (and a VTIMEZONE whole):
// libical's parsing is most of an import's time, and descriptions,
// attendees and alarms need none of it. A calendar is text: a 0x1A byte
// does not end it, and every control byte but TAB is read as U+FFFD,
// which no text writes as it is (a NUL would end libical's reading).
#ifndef MIRAVEL_ICAL_CALENDAR_READER_H_
#define MIRAVEL_ICAL_CALENDAR_READER_H_

#include <atomic>
#include <cstdint>
#include <string>

#include "convert/io/line_reader.h"

namespace miravel::ical {

class CalendarReader {
 public:
  // The most of a component's lines that are kept (the properties a
  // record reads, or a VTIMEZONE); a larger component is only counted.
  // libical holds a component's properties in up to 100 bytes for each
  // byte of their text, and takes out each value it cannot read by a walk
  // over all before it: bytes and lines both are bounded.
  static constexpr std::size_t kMaxComponent = std::size_t{128} << 10;
  static constexpr std::size_t kMaxLines = 2048;

  // An interruption seen among the lines is kept as the failure of
  // `input`, where every look of the run finds it.
  CalendarReader(InputFile& input, const std::atomic<int>* interruption);

  // Reads up to the first BEGIN:VCALENDAR, which blank lines and a UTF-8
  // byte order mark may go before, as libical reads them. False when the
  // input is no calendar; *reason then says what was found.
  bool ReadHead(std::string* reason);

  struct Component {
    std::string kind;  // "VEVENT", in capitals
    std::string text;  // its lines, each ending in CR LF
    std::uint64_t line = 0;  // the physical line of its BEGIN
    int calendar = 0;        // which VCALENDAR of the file holds it, from 1
    // The input ends inside it.
    bool broken = false;
    // Its kept lines passed kMaxComponent or kMaxLines: `text` holds their start.
    bool too_large = false;
  };

  // The next component; false at the end of the input.
  bool Next(Component* component);

  // What lay outside every VCALENDAR after the first began, blank lines
  // aside: how many lines, the first of them and its physical line.
  std::uint64_t lines_outside() const { return lines_outside_; }
  std::uint64_t first_outside() const { return first_outside_; }
  const std::string& text_outside() const { return text_outside_; }

  std::uint64_t bytes_read() const { return input_.bytes_read(); }

 private:
  // The next line, its line end and trailing CR cut off; false at the end.
  bool NextLine(std::string_view* content, bool* too_long);

  LineReader reader_;
  InputFile& input_;
  const std::atomic<int>* interruption_;
  bool inside_ = false;  // inside a VCALENDAR
  int calendar_ = 0;
  std::uint64_t lines_ = 0;
  std::uint64_t lines_outside_ = 0, first_outside_ = 0;
  std::string text_outside_;
};

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_CALENDAR_READER_H_
