#include "convert/cp932.h"

#include <cstdint>

namespace miravel {
namespace {

struct EncodeExtra {
  char16_t code_point;
  std::uint16_t sjis;
};

#include "convert/cp932_table.inc"

constexpr unsigned kFirstTrail = 0x40;
constexpr unsigned kLastTrail = 0xFC;
constexpr std::uint16_t kGetaMark = 0x81AC;  // 〓

// The row of a lead byte in kPairs.
constexpr unsigned PairRow(unsigned char lead) { return lead < 0xE0 ? lead - 0x81 : lead - 0xE0 + 0x1F; }

// The code of every character of the Basic Multilingual Plane from U+0080
// on, 0 where there is none: the lowest code that decodes to it, unless
// the extras say otherwise. Made in place, once, on first use.
struct EncodeTable {
  std::uint16_t code[0x10000] = {};

  EncodeTable() {
    for (unsigned b = 0x80; b <= 0xFF; ++b) {
      std::uint16_t c = kSingleBytes[b - 0x80];
      if (c != 0 && code[c] == 0) code[c] = static_cast<std::uint16_t>(b);
    }
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
      const std::uint16_t* row = kPairs[PairRow(static_cast<unsigned char>(lead))];
      for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
        std::uint16_t c = row[trail - kFirstTrail];
        if (c != 0 && code[c] == 0) code[c] = static_cast<std::uint16_t>(lead << 8 | trail);
      }
    }
    for (const EncodeExtra& e : kEncodeExtras) code[e.code_point] = e.sjis;
  }
};

// The length of the well-formed UTF-8 sequence at the start of s, and its
// code point in *c; 0 when s does not start with one.
std::size_t NextCodePoint(std::string_view s, char32_t* c) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b = at(0);
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;  // overlong
    if (b == 0xED) high = 0x9F;  // surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;  // overlong
    if (b == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    return 0;
  }
  if (s.size() < length || at(1) < low || at(1) > high) return 0;
  char32_t value = b & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((at(i) & 0xC0) != 0x80) return 0;
    value = value << 6 | (at(i) & 0x3F);
  }
  *c = value;
  return length;
}

// Appends the run of ASCII from *i on, the same bytes in both encodings,
// and moves *i past it; false at the end of the text.
bool CopyAscii(std::string_view text, std::size_t* i, std::string& out) {
  std::size_t end = *i;
  while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) ++end;
  out.append(text, *i, end - *i);
  *i = end;
  return end < text.size();
}

constexpr ShownUtf8 Shown(char32_t c) {
  if (c == 0) return {};
  if (IsCp932NoCharacter(c)) c = 0xFFFD;
  if (c < 0x800) return {{static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F)), 0}, 2};
  return {{static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
           static_cast<char>(0x80 | (c & 0x3F))},
          3};
}

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

namespace cp932_internal {
const std::uint16_t (&kSingleBytes)[128] = miravel::kSingleBytes;
const std::uint16_t (&kPairs)[60][189] = miravel::kPairs;
constexpr ShownTables kShown = [] {
  ShownTables t{};
  for (unsigned b = 0; b < 128; ++b) t.single[b] = Shown(kSingleBytes[b]);
  for (unsigned row = 0; row < 60; ++row) {
    for (unsigned k = kFirstTrail; k <= kLastTrail; ++k) t.pairs[row][k] = Shown(kPairs[row][k - kFirstTrail]);
  }
  return t;
}();
}  // namespace cp932_internal

std::string DecodeCp932(std::string_view sjis) {
  std::string out;
  out.reserve(sjis.size() + sjis.size() / 2);
  const auto* at = reinterpret_cast<const unsigned char*>(sjis.data());
  const auto* const end = at + sjis.size();
  while (at < end) {
    std::size_t bytes;
    AppendUtf8(out, Cp932CharAt(at, end, &bytes));
    at += bytes;
  }
  return out;
}

std::string EncodeCp932(std::string_view utf8, std::size_t* unmapped) {
  static const EncodeTable table;
  std::string out;
  out.reserve(utf8.size());
  std::size_t lacking = 0;
  std::size_t i = 0;
  while (CopyAscii(utf8, &i, out)) {
    char32_t c = 0;
    std::size_t length = NextCodePoint(utf8.substr(i), &c);
    std::uint16_t code = length != 0 && c <= 0xFFFF ? table.code[c] : 0;
    if (code == 0) {
      code = kGetaMark;
      ++lacking;
    }
    if (code > 0xFF) out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
    i += length != 0 ? length : 1;
  }
  if (unmapped != nullptr) *unmapped = lacking;
  return out;
}

}  // namespace miravel
