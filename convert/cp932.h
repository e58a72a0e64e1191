// Code page 932, the Shift-JIS of Windows, read and written by a table of
// our own, so that the same bytes are the same characters on every
// platform. Both directions behave as Python's cp932 codec, from which
// scripts/cp932-table generates the table. Any thread may call the
// functions below, also at the same time as others.
#ifndef MIRAVEL_CONVERT_CP932_H_
#define MIRAVEL_CONVERT_CP932_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace miravel {

// Whether a byte begins a two-byte character: 0x81 to 0x9F and 0xE0 to
// 0xFC. Every other byte is a character on its own.
constexpr bool IsCp932LeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// How many of the first bytes of `sjis`, at most `bytes`, end where a
// character ends: a lead byte and a byte that can follow it (0x40 to 0xFC
// but 0x7F) are one character, never cut in two; a lead byte before any
// other byte is a character of its own.
constexpr std::size_t Cp932Prefix(std::string_view sjis, std::size_t bytes) {
  std::size_t n = 0;
  while (n < sjis.size() && n < bytes) {
    auto b = static_cast<unsigned char>(n + 1 < sjis.size() ? sjis[n + 1] : 0);
    bool pair = IsCp932LeadByte(static_cast<unsigned char>(sjis[n])) && b >= 0x40 && b <= 0xFC && b != 0x7F;
    if (pair && n + 2 > bytes) break;
    n += pair ? 2 : 1;
  }
  return n;
}

// The UTF-8 of Shift-JIS bytes. A lead byte whose next byte makes no
// character with it, or that ends the bytes, is U+FFFD, and decoding goes
// on with that next byte: "\x85\x40" is U+FFFD '@'.
std::string DecodeCp932(std::string_view sjis);
// The same written from `out` on, which has room for three bytes a byte
// of `sjis` (no character takes more): the end of what was written.
char* DecodeCp932To(std::string_view sjis, char* out);

// The Shift-JIS of a UTF-8 text. A character that code page 932 lacks is
// written as 〓 (0x81 0xAC), and so is each byte that does not belong to
// well-formed UTF-8 (an overlong form, a surrogate, a cut-off sequence).
// *unmapped, when given, is set to the number of such 〓 (a 〓 of the text
// itself is not one). The first call fills a table of 128 KiB, once.
std::string EncodeCp932(std::string_view utf8, std::size_t* unmapped = nullptr);

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_CP932_H_
