// A calendar read one component at a time, so that a calendar of any size
// is never held whole: the lines of each component inside VCALENDAR,
// nested ones (VALARM) included, handed over as one text for libical.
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

  // The next component: its text, lines ending in CR LF, and the physical
  // line of its BEGIN. False at END:VCALENDAR or at the end of the input;
  // a component that the input ends inside, or with a line over the
  // longest one read, is *broken.
  bool Next(std::string* text, std::uint64_t* line, bool* broken);

  std::uint64_t bytes_read() const { return input_.bytes_read(); }

 private:
  LineReader reader_;
  InputFile& input_;
};

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_CALENDAR_READER_H_
