// iCalendar content lines written in place: TEXT values escaped, and lines
// folded at 75 octets between characters and ended with CR LF, as RFC 5545
// has them and at the very places libical folds them, so that an export
// reads the same whoever made it.
#ifndef MIRAVEL_ICAL_CONTENT_LINES_H_
#define MIRAVEL_ICAL_CONTENT_LINES_H_

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

namespace miravel::ical {

// The most a text field grows by, as a TEXT value in a folded line: three
// bytes of UTF-8 for a byte of Shift-JIS, and a fold of three bytes for
// every 73 or so of those.
constexpr std::size_t TextRoom(std::size_t field_bytes) { return 4 * field_bytes + 64; }

// The TEXT value of a record's text field, Shift-JIS without its outer
// quotes: its UTF-8, each "" as one ", a control character but TAB and
// the bytes that are no character (U+0080, U+F8F0 to U+F8F3 to the
// decoder) as U+FFFD, and \ ; , escaped as \\ \; \, — but in a list
// (CATEGORIES), whose , and ; libical leaves as they are. Written from
// `out` on, which has room for three bytes a byte of `sjis`: the end.
char* PutTextValue(std::string_view sjis, bool list, char* out);

// Folds the content line from `begin` to `end`, which has room for
// TextRoom() of its bytes after it, and ends it with CR LF: the end.
// A line of up to 72 bytes is only ended.
class Folder {
 public:
  char* End(char* begin, char* end) {
    if (end - begin < kFolded) {
      std::memcpy(end, "\r\n", 2);
      return end + 2;
    }
    return Fold(begin, end);
  }

 private:
  // libical folds a line whose bytes with its CR LF reach 75.
  static constexpr std::ptrdiff_t kFolded = 75 - 2;

  char* Fold(char* begin, char* end);

  std::vector<std::size_t> starts_;  // of each piece after the first
};

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_CONTENT_LINES_H_
