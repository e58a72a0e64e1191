// Code page 932, the Shift-JIS of Windows, read and written by a table of
// our own, so that the same bytes are the same characters on every
// platform. Both directions behave as Python's cp932 codec, from which
// scripts/cp932-table generates the table. Any thread may call the
// functions below, also at the same time as others.
#ifndef MIRAVEL_CONVERT_CP932_H_
#define MIRAVEL_CONVERT_CP932_H_

#include <cstddef>
#include <cstdint>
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

namespace cp932_internal {
// The tables of the decoder below (convert/cp932_table.inc): the character
// of each byte from 0x80 on (0 for a lead byte), and of each lead byte and
// trail byte 0x40 to 0xFC (0 for none).
extern const std::uint16_t (&kSingleBytes)[128];
extern const std::uint16_t (&kPairs)[60][189];
}  // namespace cp932_internal

// The character that begins the bytes from `at` to `end` (not empty), and
// in *bytes how many it takes: two for a lead byte and its trail byte, one
// for any other byte, and for a lead byte whose next byte makes no
// character with it, or that ends the bytes, which is U+FFFD. Inline, for
// a writer that writes each character as it is decoded.
inline char32_t Cp932CharAt(const unsigned char* at, const unsigned char* end, std::size_t* bytes) {
  const unsigned char b = *at;
  *bytes = 1;
  if (b < 0x80) return b;
  if (!IsCp932LeadByte(b)) return cp932_internal::kSingleBytes[b - 0x80];
  if (end - at < 2 || at[1] < 0x40 || at[1] > 0xFC) return 0xFFFD;
  const std::uint16_t c = cp932_internal::kPairs[b < 0xE0 ? b - 0x81 : b - 0xE0 + 0x1F][at[1] - 0x40];
  if (c == 0) return 0xFFFD;
  *bytes = 2;
  return c;
}

// The UTF-8 of Shift-JIS bytes, each character as Cp932CharAt reads it:
// "\x85\x40" is U+FFFD '@'.
std::string DecodeCp932(std::string_view sjis);

// Appends the UTF-8 of a character of the Basic Multilingual Plane.
void AppendUtf8(std::string& out, char32_t c);

// The character at sjis[*i], *i moved past it, as DecodeCp932 reads it.
inline char32_t Cp932At(std::string_view sjis, std::size_t* i) {
  const auto* at = reinterpret_cast<const unsigned char*>(sjis.data());
  std::size_t bytes;
  const char32_t c = Cp932CharAt(at + *i, at + sjis.size(), &bytes);
  *i += bytes;
  return c;
}

// A code point the decoder gives for a byte that is no character of code
// page 932 (0x80, 0xA0, 0xFD to 0xFF: U+0080 and U+F8F0 to U+F8F3, as
// Python's codec has them). What is shown of a record's text, in a
// calendar or in JSON, has U+FFFD in its place.
constexpr bool IsCp932NoCharacter(char32_t c) { return c == 0x80 || (c >= 0xF8F0 && c <= 0xF8F3); }

// The UTF-8 of a character as a shown text has it (a no-character as
// U+FFFD), in `size` bytes of three, stored as four: a writer copies all
// four and moves on by `size`. Size 0: a lead byte, or a pair that makes
// no character.
struct ShownUtf8 {
  char bytes[3];
  std::uint8_t size;
};
namespace cp932_internal {
// Each byte from 0x80 on, and each lead byte with every byte after it (a
// row of 256, so that no byte needs a test first): an object of its own,
// not a reference, so that a reader finds it where it lies.
struct ShownTables {
  ShownUtf8 single[128];
  ShownUtf8 pairs[60][256];
};
extern const ShownTables kShown;
}  // namespace cp932_internal

// The shown UTF-8 of the pair of lead byte `lead` and byte `trail` (any
// byte): size 0 where they make no character.
inline const ShownUtf8& ShownPair(unsigned char lead, unsigned char trail) {
  return cp932_internal::kShown.pairs[lead < 0xE0 ? lead - 0x81 : lead - 0xE0 + 0x1F][trail];
}

// The Shift-JIS of a UTF-8 text. A character that code page 932 lacks is
// written as 〓 (0x81 0xAC), and so is each byte that does not belong to
// well-formed UTF-8 (an overlong form, a surrogate, a cut-off sequence).
// *unmapped, when given, is set to the number of such 〓 (a 〓 of the text
// itself is not one). The first call fills a table of 128 KiB, once.
std::string EncodeCp932(std::string_view utf8, std::size_t* unmapped = nullptr);

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_CP932_H_
