#include "convert/fields.h"

#include <bit>
#include <cstdint>
#include <cstring>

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

}  // namespace miravel
