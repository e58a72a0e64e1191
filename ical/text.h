// Record texts as iCalendar TEXT values: decoded from code page 932 and
// made of characters that every calendar shows.
#ifndef MIRAVEL_ICAL_TEXT_H_
#define MIRAVEL_ICAL_TEXT_H_

#include <string>
#include <string_view>

namespace miravel::ical {

// The UTF-8 of Shift-JIS text. A control character other than TAB (NUL,
// a lone CR, ESC, DEL and the C1 controls among them) and a byte that is
// no character (which Python's cp932 codec, and so our table, turns into
// U+0080 or a private-use U+F8F0 to U+F8F3) both become U+FFFD: nothing
// is cut or dropped.
std::string CalendarText(std::string_view sjis);

// A calendar's text as a quoted Shift-JIS field of the formats, written
// as closely as a field can hold it: a character that code page 932 lacks
// (a control character other than TAB among them) as 〓, a comma as ，
// and a double quote as ＂ (either would break the record), a line break
// as a space.
struct Field {
  std::string text;  // with its quotes
  bool unmapped = false;  // a 〓 written for a character
  bool replaced = false;  // a comma, quote or line break replaced
};
Field CsvField(std::string_view utf8);

// Cuts a quoted field to at most `bytes` between its quotes, at a
// character's boundary; whether it was cut.
bool CutField(std::string& field, std::size_t bytes);

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_TEXT_H_
