// The output line of one record, built whole in place in the output's
// buffer and then written with one commit. The frame reserves room for the
// longest line a record can give, so appending needs no checks.
#ifndef MIRAVEL_CONVERT_LINE_BUILDER_H_
#define MIRAVEL_CONVERT_LINE_BUILDER_H_

#include <cassert>
#include <cstddef>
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
    std::memcpy(end_, bytes, n);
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
  char* begin_;
  char* end_;
  [[maybe_unused]] char* limit_;  // checked in debug builds
};

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_LINE_BUILDER_H_
