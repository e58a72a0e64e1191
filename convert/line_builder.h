// The output line of one record, built whole in place in the output's
// buffer and then written with one commit. The frame reserves room for the
// longest line a record can give, so appending needs no checks.
#ifndef MIRAVEL_CONVERT_LINE_BUILDER_H_
#define MIRAVEL_CONVERT_LINE_BUILDER_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace miravel {

class LineBuilder {
 public:
  // No output line is longer than its record by more than this.
  static constexpr std::size_t kMaxGrowth = 256;

  LineBuilder(char* begin, std::size_t room) : begin_(begin), end_(begin), limit_(begin + room) {}

  void Append(std::string_view s) { Append(s.data(), s.size()); }
  void Append(char c) {
    assert(end_ < limit_);
    *end_++ = c;
  }
  void Append(const char* bytes, std::size_t n) {
    assert(static_cast<std::size_t>(limit_ - end_) >= n);
    Copy(end_, bytes, n);
    end_ += n;
  }
  // Room for n bytes more, to be written in place.
  char* Extend(std::size_t n) {
    assert(static_cast<std::size_t>(limit_ - end_) >= n);
    char* p = end_;
    end_ += n;
    return p;
  }
  std::size_t size() const { return static_cast<std::size_t>(end_ - begin_); }

 private:
  // A field is a few bytes to a few dozen: copied in two moves that
  // overlap, of the widest size that fits, rather than by a call.
  static void Copy(char* to, const char* from, std::size_t n) {
    auto two = [&](auto word) {
      std::memcpy(&word, from, sizeof word);
      decltype(word) last;
      std::memcpy(&last, from + n - sizeof word, sizeof word);
      std::memcpy(to, &word, sizeof word);
      std::memcpy(to + n - sizeof word, &last, sizeof word);
    };
    struct Bytes16 {
      char b[16];
    };
    if (n > 32) {
      std::memcpy(to, from, n);
    } else if (n >= 16) {
      two(Bytes16{});
    } else if (n >= 8) {
      two(std::uint64_t{});
    } else if (n >= 4) {
      two(std::uint32_t{});
    } else {
      for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    }
  }

  char* begin_;
  char* end_;
  [[maybe_unused]] char* limit_;  // checked in debug builds
};

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_LINE_BUILDER_H_
