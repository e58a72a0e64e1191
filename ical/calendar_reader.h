// A calendar read one component at a time, so that a calendar of any size
// is never held whole: the lines of each component inside VCALENDAR,
// handed over as one text for libical, with only the properties that a
// record can hold (and a VTIMEZONE whole): libical's parsing is most of an
// import's time, and descriptions, attendees and alarms need none of it.
#ifndef MIRAVEL_ICAL_CALENDAR_READER_H_
#define MIRAVEL_ICAL_CALENDAR_READER_H_

#include <cstdint>
#include <string>

#include "convert/io/line_reader.h"

namespace miravel::ical {

class CalendarReader {
 public:
  explicit CalendarReader(InputFile& input) : reader_(input), input_(input) {}

  // Reads up to BEGIN:VCALENDAR, which must be the first line (a UTF-8 byte
  // order mark before it aside). False when it is not; *reason is then
  // libical's own word on the beginning of the input.
  bool ReadHead(std::string* reason);

  struct Component {
    std::string kind;  // "VEVENT", in capitals
    std::string text;  // its lines, each ending in CR LF
    std::uint64_t line = 0;  // the physical line of its BEGIN
    // The input ends inside it, or a line of it is longer than the
    // longest line read.
    bool broken = false;
  };

  // The next component; false at END:VCALENDAR or at the end of the input.
  bool Next(Component* component);

  std::uint64_t bytes_read() const { return input_.bytes_read(); }

 private:
  LineReader reader_;
  InputFile& input_;
};

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_CALENDAR_READER_H_
