// A calendar's texts as the fields of the formats: Shift-JIS, quoted.
#ifndef MIRAVEL_ICAL_TEXT_H_
#define MIRAVEL_ICAL_TEXT_H_

#include <string>
#include <string_view>

namespace miravel::ical {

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
