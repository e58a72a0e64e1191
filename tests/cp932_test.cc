// The edges of code page 932 that Miravel's files meet; cp932_codec_test.py
// holds every character against Python's codec.
#include "convert/cp932.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace miravel {
namespace {

struct Case {
  std::string_view from, to;
  std::size_t unmapped = 0;  // encoding only
};

constexpr Case kDecodings[] = {
    {"\x89\xEF\x8B\x63", "\u4F1A\u8B70"},         // 会議
    {"\x82\x60\x81\x60", "\uFF21\uFF5E"},         // Ａ～: the wave dash as Windows has it
    {"\x81 x", "\uFFFD x"},                       // a lead byte and no trail byte
    {"\x85\x40", "\uFFFD@"},                      // a pair with no character
    {"ok\x82", "ok\uFFFD"},                    // a lead byte at the end
    {"\x82\n\x81", "\uFFFD\n\uFFFD"},           // a lead byte and a control byte
    {"\x81\x7F", "\uFFFD\x7F"},                 // 0x7F is no trail byte
    {"\x85\x85\x40", "\uFFFD\uFFFD@"},          // an empty row: only the lead byte is lost
    {"\x81\x5F\\~", "\uFF3C\\~"},               // 0x5C and 0x7E stay ASCII
    {"\xB1\xDF\xA1", "\uFF71\uFF9F\uFF61"},     // half-width kana
    {"\x80\xA0\xFD\xFF", "\u0080\uF8F0\uF8F1\uF8F3"},
    {"\x87\x40\x87\x9A", "\u2460\u2235"},       // NEC row 13
    {"\xED\x40\xFA\x5C", "\u7E8A\u7E8A"},       // NEC-selected IBM, IBM: one character
    {"\xF0\x40\xF9\xFC", "\uE000\uE757"},       // the user-defined area
};

constexpr Case kEncodings[] = {
    {"a\u3013", "a\x81\xAC", 0},                               // 〓 of its own
    {"\u20AC\U0001F600", "\x81\xAC\x81\xAC", 2},                // lacking characters
    {"\u7E8A\u2170\uFFE2", "\xED\x40\xEE\xEF\x81\xCA", 0},      // the lowest of several codes
    {"\u00A2\u2212\u301C", "\x81\x91\x81\x7C\x81\x60", 0},      // codes that decode otherwise
    {"\uFF71\uFF9F\u0080\uF8F0", "\xB1\xDF\x80\xA0", 0},
    {"\uE000\uE757\uE758", "\xF0\x40\xF9\xFC\x81\xAC", 1},      // the user-defined area and past it
    {"\xE3\x81", "\x81\xAC\x81\xAC", 2},                       // a cut-off sequence: each byte
    {"\xC0\x80x", "\x81\xAC\x81\xAC" "x", 2},                  // overlong
    {"\xED\xA0\x80", "\x81\xAC\x81\xAC\x81\xAC", 3},           // a surrogate
    {"\xF4\x90\x80\x80", "\x81\xAC\x81\xAC\x81\xAC\x81\xAC", 4},  // past U+10FFFF
    {"\xFF\x80", "\x81\xAC\x81\xAC", 2},
};

TEST(Cp932Test, DecodesTheEdges) {
  for (const Case& c : kDecodings) EXPECT_EQ(DecodeCp932(c.from), c.to) << c.to;
}

TEST(Cp932Test, EncodesTheEdges) {
  for (const Case& c : kEncodings) {
    std::size_t unmapped = 99;
    EXPECT_EQ(EncodeCp932(c.from, &unmapped), c.to) << c.from;
    EXPECT_EQ(unmapped, c.unmapped) << c.from;
  }
  EXPECT_EQ(EncodeCp932("\u4F1A\u8B70"), "\x89\xEF\x8B\x63");  // with no count asked for
}

}  // namespace
}  // namespace miravel
