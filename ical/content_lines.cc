#include "ical/content_lines.h"

#include <array>
#include <cstdint>

namespace miravel::ical {
namespace {

// What a byte of UTF-8 asks of the value: most are copied as they are.
enum Class : std::uint8_t { kCopy, kControl, kEscaped, kListed, kQuote, kC2, kEf };

constexpr std::array<std::uint8_t, 256> kClasses = [] {
  std::array<std::uint8_t, 256> c{};
  for (int b = 0; b < 0x20; ++b) c[b] = kControl;
  c['\t'] = kCopy;
  c[0x7F] = kControl;
  c['\\'] = kEscaped;
  c[';'] = kListed;
  c[','] = kListed;
  c['"'] = kQuote;
  c[0xC2] = kC2;  // U+0080 to U+00BF
  c[0xEF] = kEf;  // U+F000 to U+FFFF
  return c;
}();

constexpr char kReplacement[] = "\xEF\xBF\xBD";

char* Replacement(char* out) {
  std::memcpy(out, kReplacement, 3);
  return out + 3;
}

}  // namespace

char* PutTextValue(std::string_view text, bool list, char* out) {
  const auto* at = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = at + text.size();
  while (at < end) {
    const unsigned char b = *at;
    switch (kClasses[b]) {
      case kCopy:
        *out++ = static_cast<char>(b);
        ++at;
        break;
      case kControl:
        out = Replacement(out);
        ++at;
        break;
      case kListed:
        if (!list) *out++ = '\\';
        *out++ = static_cast<char>(b);
        ++at;
        break;
      case kEscaped:
        *out++ = '\\';
        *out++ = '\\';
        ++at;
        break;
      case kQuote:
        *out++ = '"';
        at += at + 1 < end && at[1] == '"' ? 2 : 1;
        break;
      case kC2:  // U+0080 to U+009F are the C1 controls
      case kEf:  // U+F8F0 to U+F8F3, the bytes that are no character
      {
        const std::size_t n = kClasses[b] == kC2 ? 2 : 3;
        if (static_cast<std::size_t>(end - at) < n) {
          *out++ = static_cast<char>(*at++);  // not UTF-8: left as it is
          break;
        }
        const bool shown = n == 2 ? at[1] > 0x9F : at[1] != 0xA3 || at[2] < 0xB0 || at[2] > 0xB3;
        if (shown) {
          std::memcpy(out, at, n);
          out += n;
        } else {
          out = Replacement(out);
        }
        at += n;
        break;
      }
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
