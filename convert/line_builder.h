// The output line of one record, built in place in the output's buffer
// and then written with one commit. The frame reserves room for the
// longest line a record can give, so appending a few bytes needs no
// checks; a record too long for that gets less room and a spill, and a
// long run of bytes that finds no room goes on through it.
#ifndef MIRAVEL_CONVERT_LINE_BUILDER_H_
#define MIRAVEL_CONVERT_LINE_BUILDER_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace miravel {

// Where a line too long for its room goes on: the `built` bytes so far
// and then `n` bytes are written out, and the line goes on being built in
// the room returned.
class LineSpill {
 public:
  struct Room {
    char* begin;
    char* limit;
  };
  virtual Room Spill(std::size_t built, const char* bytes, std::size_t n) = 0;

 protected:
  ~LineSpill() = default;
};

class LineBuilder {
 public:
  // No output line is longer than its record by more than this.
  static constexpr std::size_t kMaxGrowth = 256;
  // Appends of up to this many bytes are never checked.
  static constexpr std::size_t kShort = 32;

  LineBuilder(char* begin, std::size_t room, LineSpill* spill = nullptr)
      : begin_(begin), end_(begin), limit_(begin + room), spill_(spill) {}

  void Append(std::string_view s) { Append(s.data(), s.size()); }
  void Append(char c) {
    assert(end_ < limit_);
    *end_++ = c;
  }
  void Append(const char* bytes, std::size_t n) {
    if (n > kShort) return AppendLong(bytes, n);
    assert(static_cast<std::size_t>(limit_ - end_) >= n);
    CopyShort(end_, bytes, n);
    end_ += n;
  }
  // Room for n bytes more, to be written in place.
  char* Extend(std::size_t n) {
    assert(static_cast<std::size_t>(limit_ - end_) >= n);
    char* p = end_;
    end_ += n;
    return p;
  }
  // The bytes built since the start, or since the last spill.
  std::size_t size() const { return static_cast<std::size_t>(end_ - begin_); }

 private:
  void AppendLong(const char* bytes, std::size_t n) {
    if (spill_ != nullptr && n > static_cast<std::size_t>(limit_ - end_)) [[unlikely]] {
      const LineSpill::Room room = spill_->Spill(size(), bytes, n);
      begin_ = end_ = room.begin;
      limit_ = room.limit;
      return;
    }
    assert(static_cast<std::size_t>(limit_ - end_) >= n);
    std::memcpy(end_, bytes, n);
    end_ += n;
  }

  // A field is a few bytes to a few dozen: copied in two moves that
  // overlap, of the widest size that fits, rather than by a call.
  static void CopyShort(char* to, const char* from, std::size_t n) {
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
    if (n >= 16) {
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
  char* limit_;
  LineSpill* spill_;
};

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_LINE_BUILDER_H_
