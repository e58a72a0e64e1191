#include "convert/fields.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "convert/io/line_reader.h"

namespace miravel {

namespace {

// The comma bytes among eight, as the high bit of each byte of the mask.
inline std::uint64_t CommaMask(const char* p) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  std::uint64_t x = word ^ 0x2C2C2C2C2C2C2C2CULL;  // a comma becomes 0
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

}  // namespace

bool Record::Split(std::string_view line, int commas) {
  // Fields are a few bytes long: eight bytes are tested at a time, which
  // beats both a search call per comma and a branch per byte.
  const char* const end = line.data() + line.size();
  const char* p = line.data();
  int n = 0;
  auto comma_at = [&](const char* comma) {
    if (n == commas) return false;
    ends_[n++] = comma;
    return true;
  };
  if constexpr (std::endian::native == std::endian::little) {
    for (; end - p >= 8; p += 8) {
      for (std::uint64_t m = CommaMask(p); m != 0; m &= m - 1) {
        if (!comma_at(p + (std::countr_zero(m) >> 3))) return false;
      }
    }
  }
  for (; p != end; ++p) {
    if (*p == ',' && !comma_at(p)) return false;
  }
  if (n != commas) return false;
  ends_[n] = end;
  line_ = line;
  return true;
}

bool Record::Split(const Line& line, int commas) {
  const char* const text = line.text.data();
  const std::size_t end = line.skew + line.text.size();  // in bits of the marks
  const char* chunk = text - line.skew;
  int n = 0;
  for (std::size_t c = 0; c * kChunk < end; ++c, chunk += kChunk) {
    std::uint64_t m = line.marks[c].comma;
    if (c == 0) m &= ~std::uint64_t{0} << line.skew;
    if (end - c * kChunk < kChunk) m &= ~(~std::uint64_t{0} << (end - c * kChunk));
    for (; m != 0; m &= m - 1) {
      if (n == commas) return false;
      ends_[n++] = chunk + std::countr_zero(m);
    }
  }
  if (n != commas) return false;
  ends_[n] = text + line.text.size();
  line_ = line.text;
  return true;
}

}  // namespace miravel
