// Shift-JIS bytes of a text written here in UTF-8, made by the compiler.
//
// The file formats are Shift-JIS on disk, but their header lines and key
// words read best as Japanese in the source. Sjis("...") turns such a
// literal into its Shift-JIS bytes at compile time; a character it does not
// know stops the build rather than writing a wrong byte.
#ifndef MIRAVEL_CONVERT_SJIS_LITERAL_H_
#define MIRAVEL_CONVERT_SJIS_LITERAL_H_

#include <cstddef>
#include <string_view>

namespace miravel {

template <std::size_t N>
struct SjisText {
  char bytes[N] = {};
  std::size_t size = 0;

  constexpr std::string_view view() const { return {bytes, size}; }
  constexpr operator std::string_view() const { return view(); }
};

namespace sjis_internal {

struct Pair {
  char32_t code_point;
  unsigned short sjis;
};

// The kanji and symbols of the formats' texts; kana and full-width letters
// follow from their ranges below.
inline constexpr Pair kTable[] = {
    {0x30FC, 0x815B},  // ー
    {0x4E86, 0x97B9},  // 了
    {0x4E88, 0x975C},  // 予
    {0x4F4D, 0x88CA},  // 位
    {0x4FDD, 0x95DB},  // 保
    {0x512A, 0x9744},  // 優
    {0x5148, 0x90E6},  // 先
    {0x5165, 0x93FC},  // 入
    {0x5185, 0x93E0},  // 内
    {0x51E6, 0x8F88},  // 処
    {0x523B, 0x8D8F},  // 刻
    {0x59CB, 0x8E6E},  // 始
    {0x5B9A, 0x92E8},  // 定
    {0x5BA2, 0x8B71},  // 客
    {0x5BB9, 0x9765},  // 容
    {0x5E74, 0x944E},  // 年
    {0x5EA6, 0x9378},  // 度
    {0x5EA7, 0x8DC0},  // 座
    {0x5FF5, 0x944F},  // 念
    {0x6025, 0x8B7D},  // 急
    {0x65E5, 0x93FA},  // 日
    {0x661F, 0x90AF},  // 星
    {0x6642, 0x8E9E},  // 時
    {0x6708, 0x8C8E},  // 月
    {0x671F, 0x8AFA},  // 期
    {0x6BCE, 0x9688},  // 毎
    {0x6CC1, 0x8BB5},  // 況
    {0x72B6, 0x8FF3},  // 状
    {0x7406, 0x979D},  // 理
    {0x7559, 0x97AF},  // 留
    {0x793A, 0x8EA6},  // 示
    {0x7D42, 0x8F49},  // 終
    {0x7DCA, 0x8BD9},  // 緊
    {0x8868, 0x955C},  // 表
    {0x8981, 0x9776},  // 要
    {0x8A18, 0x8B4C},  // 記
    {0x8A2D, 0x90DD},  // 設
    {0x91CD, 0x8F64},  // 重
    {0x958B, 0x8A4A},  // 開
    {0x9593, 0x8AD4},  // 間
    {0x9650, 0x8CC0},  // 限
    {0x9806, 0x8F87},  // 順
    {0x9867, 0x8CDA},  // 顧
};

constexpr unsigned Encode(char32_t c) {
  if (c < 0x80) return c;
  if (c >= 0xFF61 && c <= 0xFF9F) return c - 0xFF61 + 0xA1;  // half-width kana
  if (c >= 0x3041 && c <= 0x3093) return c - 0x3041 + 0x829F;  // hiragana
  if (c >= 0x30A1 && c <= 0x30F6) {                            // katakana
    unsigned s = c - 0x30A1 + 0x8340;
    return s >= 0x837F ? s + 1 : s;  // 0x7F is no trail byte
  }
  if (c >= 0xFF21 && c <= 0xFF3A) return c - 0xFF21 + 0x8260;  // full-width A-Z
  for (const Pair& p : kTable) {
    if (p.code_point == c) return p.sjis;
  }
  throw "character without a Shift-JIS entry in sjis_literal.h";
}

// The code point of the UTF-8 sequence at utf8[*i], *i moved past it.
constexpr char32_t NextCodePoint(std::string_view utf8, std::size_t* i) {
  unsigned char b = static_cast<unsigned char>(utf8[*i]);
  std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (std::size_t k = 1; k < len && *i + k < utf8.size(); ++k) {
    c = (c << 6) | (static_cast<unsigned char>(utf8[*i + k]) & 0x3F);
  }
  *i += len;
  return c;
}

}  // namespace sjis_internal

// Whether a text written in UTF-8 is these Shift-JIS bytes, for checks
// made by the compiler.
constexpr bool SameInSjis(std::string_view utf8, std::string_view sjis) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned s = sjis_internal::Encode(sjis_internal::NextCodePoint(utf8, &i));
    if (s > 0xFF && (at >= sjis.size() || static_cast<unsigned char>(sjis[at++]) != s >> 8)) return false;
    if (at >= sjis.size() || static_cast<unsigned char>(sjis[at++]) != (s & 0xFF)) return false;
  }
  return at == sjis.size();
}

template <std::size_t N>
consteval SjisText<N> Sjis(const char (&utf8)[N]) {
  SjisText<N> out;
  const std::string_view text(utf8, N - 1);
  for (std::size_t i = 0; i < text.size();) {
    unsigned s = sjis_internal::Encode(sjis_internal::NextCodePoint(text, &i));
    if (s > 0xFF) out.bytes[out.size++] = static_cast<char>(s >> 8);
    out.bytes[out.size++] = static_cast<char>(s & 0xFF);
  }
  return out;
}

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_SJIS_LITERAL_H_
