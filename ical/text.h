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

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_TEXT_H_
