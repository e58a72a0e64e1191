#include "ical/content_lines.h"

#include <array>
#include <cstdint>

#include "convert/cp932.h"

namespace miravel::ical {
namespace {

// What an ASCII byte asks of the value: most are copied as they are.
enum Class : std::uint8_t { kCopy, kControl, kEscaped, kListed, kQuote };

constexpr std::array<std::uint8_t, 128> kClasses = [] {
  std::array<std::uint8_t, 128> c{};
  for (int b = 0; b < 0x20; ++b) c[b] = kControl;
  c['\t'] = kCopy;
  c[0x7F] = kControl;
  c['\\'] = kEscaped;
  c[';'] = kListed;
  c[','] = kListed;
  c['"'] = kQuote;
  return c;
}();

char* PutUtf8(char* out, char32_t c) {
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | c >> 6);
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return out + 2;
  }
  out[0] = static_cast<char>(0xE0 | c >> 12);
  out[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
  out[2] = static_cast<char>(0x80 | (c & 0x3F));
  return out + 3;
}

}  // namespace

char* PutTextValue(std::string_view sjis, bool list, char* out) {
  const auto* at = reinterpret_cast<const unsigned char*>(sjis.data());
  const auto* const end = at + sjis.size();
  while (at < end) {
    const unsigned char b = *at;
    if (b >= 0x80) {
      std::size_t bytes;
      const char32_t c = Cp932CharAt(at, end, &bytes);
      at += bytes;
      // U+0080 to U+009F are the C1 controls; U+F8F0 to U+F8F3, the bytes
      // that are no character.
      out = (c >= 0x80 && c <= 0x9F) || (c >= 0xF8F0 && c <= 0xF8F3) ? PutUtf8(out, 0xFFFD) : PutUtf8(out, c);
      continue;
    }
    ++at;
    switch (kClasses[b]) {
      case kCopy:
        *out++ = static_cast<char>(b);
        break;
      case kControl:
        out = PutUtf8(out, 0xFFFD);
        break;
      case kListed:
        if (!list) *out++ = '\\';
        *out++ = static_cast<char>(b);
        break;
      case kEscaped:
        *out++ = '\\';
        *out++ = '\\';
        break;
      case kQuote:
        *out++ = '"';
        if (at < end && *at == '"') ++at;
        break;
    }
  }
  return out;
}

char* Folder::Fold(char* begin, char* end) {
  std::memcpy(end, "\r\n", 2);
  const auto size = static_cast<std::size_t>(end + 2 - begin);
  auto separates = [](char c) { return c == ';' || c == ':' || c == ' '; };
  auto starts_character = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
  // As libical does: a piece of at most 74 bytes ends after its last ; :
  // or space, else before its last character's first byte.
  starts_.clear();
  for (std::size_t start = 0; size - start >= 75;) {
    std::size_t next = 0;
    for (std::size_t p = start + 73; p > start && next == 0; --p) {
      if (separates(begin[p])) next = p + 1;
    }
    if (next == 0) {
      // libical would break such a line's last 73 bytes before their LF,
      // leaving the CR on the line: they stay whole, as a line may be 75.
      if (size - start == 75) break;
      next = start + 74;
      for (std::size_t p = start + 74; p > start; --p) {
        if (starts_character(begin[p])) {
          next = p;
          break;
        }
      }
    }
    starts_.push_back(next);
    start = next;
  }
  // Each piece moves on by the folds before it, the last first.
  std::size_t piece_end = size;
  for (std::size_t i = starts_.size(); i > 0; --i) {
    const std::size_t s = starts_[i - 1];
    std::memmove(begin + s + 3 * i, begin + s, piece_end - s);
    std::memcpy(begin + s + 3 * (i - 1), "\r\n ", 3);
    piece_end = s;
  }
  return begin + size + 3 * starts_.size();
}

}  // namespace miravel::ical
