#include "convert/io/line_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

namespace miravel {
namespace {

constexpr char kEndOfFile = 0x1A;
constexpr std::align_val_t kAlignment{kChunk};

constexpr std::size_t ChunksFor(std::size_t bytes) { return (bytes + kChunk - 1) / kChunk; }

// The bits of a chunk's marks from bit `from` (below 64) up.
constexpr std::uint64_t From(std::size_t from) { return ~std::uint64_t{0} << from; }

bool HasWideWalkUnit() {
#ifdef MIRAVEL_WIDE_WALK
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("popcnt") &&
                          __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
  return has;
#else
  return false;
#endif
}

}  // namespace

int Line::CommaCount() const {
  std::size_t end = skew + text.size();
  int count = 0;
  for (std::size_t c = 0; c * kChunk < end; ++c) {
    std::uint64_t m = marks[c].comma;
    if (c == 0) m &= From(skew);
    if (end - c * kChunk < kChunk) m &= ~From(end - c * kChunk);
    count += std::popcount(m);
  }
  return count;
}

void LineReader::FreeAligned::operator()(void* p) const { ::operator delete[](p, kAlignment); }

LineReader::LineReader(InputFile& file, Limits limits)
    : file_(file),
      limits_(limits),
      walks_wide_(limits.widest_unit && HasWideWalkUnit()),
      buffer_size_(ChunksFor(limits.max_line + 1 + kChunk + limits.read_size) * kChunk + kChunk),
      buffer_(static_cast<char*>(::operator new[](buffer_size_, kAlignment))),
      marks_(new ChunkMarks[buffer_size_ / kChunk]) {
  begin_ = end_ = scanned_ = buffer_.get();
}

std::size_t LineReader::ReadAndMark(std::size_t n) {
  std::size_t got = file_.Read(end_, n);
  if (got == 0) {
    at_end_ = true;
    return 0;
  }
  char* const base = buffer_.get();
  const std::size_t first = static_cast<std::size_t>(end_ - base) / kChunk;
  std::size_t end = static_cast<std::size_t>(end_ - base) + got;
  // The last chunk's bytes past the input are marked as the zeros they
  // are made, so that no mark stands for a byte not read.
  std::memset(base + end, 0, ChunksFor(end) * kChunk - end);
  if (MarkSeparators(base + first * kChunk, ChunksFor(end) - first, marks_.get() + first) &&
      limits_.mark_ends_input) {
    if (void* eof = std::memchr(end_, kEndOfFile, got)) {
      std::size_t before = static_cast<std::size_t>(static_cast<char*>(eof) - end_);
      marked_ = true;
      after_mark_ = got - before - 1;
      got = before;
      at_end_ = true;
      end = static_cast<std::size_t>(end_ - base) + got;
      std::memset(base + end, 0, ChunksFor(end) * kChunk - end);
      const std::size_t last = end / kChunk;
      if (end % kChunk != 0) MarkSeparators(base + last * kChunk, 1, marks_.get() + last);
    }
  }
  end_ += got;
  return got;
}

bool LineReader::Fill() {
  if (at_end_) return false;
  char* const base = buffer_.get();
  std::size_t pending = static_cast<std::size_t>(end_ - begin_);
  std::size_t end = static_cast<std::size_t>(end_ - base);
  std::size_t room = buffer_size_ - kChunk - end;
  // What is pending moves to the front, whole chunks and their marks with
  // it, so that the memory in use stays small; a long line moves only
  // when there is no room for a read behind it.
  std::size_t from = static_cast<std::size_t>(begin_ - base) / kChunk * kChunk;
  if (from > 0 && (pending < limits_.read_size || room < limits_.read_size)) {
    std::memmove(base, base + from, end - from);
    std::memmove(marks_.get(), marks_.get() + from / kChunk,
                 ChunksFor(end - from) * sizeof(ChunkMarks));
    begin_ -= from;
    end_ -= from;
    scanned_ -= from;
    room += from;
  }
  return ReadAndMark(std::min(limits_.read_size, room)) > 0;
}

bool LineReader::SkipRestOfLine() {
  for (;;) {
    if (char* lf = FindLf(begin_)) {
      begin_ = scanned_ = lf + 1;
      skipping_ = false;
      return true;
    }
    begin_ = scanned_ = end_;
    if (!Fill()) return false;
  }
}

bool LineReader::NextAfterReading(Line* line) {
  if (skipping_ && !SkipRestOfLine()) return false;
  for (;;) {
    if (char* lf = FindLf(scanned_)) {
      TakeLine(lf, line);
      return true;
    }
    scanned_ = end_;
    std::size_t pending = static_cast<std::size_t>(end_ - begin_);
    // One byte more than the limit may still be the CR of a CR LF.
    if (pending > limits_.max_line + 1) {
      line->too_long = true;
      Deliver(begin_, limits_.max_line, line);
      begin_ = scanned_ = end_;
      skipping_ = true;
      last_ended_ = true;
      return true;
    }
    if (!Fill()) {
      if (pending == 0) return false;
      line->too_long = pending > limits_.max_line;
      Deliver(begin_, line->too_long ? limits_.max_line : pending, line);
      begin_ = scanned_ = end_;
      last_ended_ = false;
      return true;
    }
  }
}

// x86-64 processors have counted bits in one instruction since 2008, but
// the baseline the program is built for has no such instruction.
#if defined(__x86_64__) && !defined(__POPCNT__)
[[gnu::target("popcnt")]] std::uint64_t LineReader::PassCountingByInstruction(int commas) {
  return PassOver(commas);
}

std::uint64_t LineReader::PassLinesWithCommas(int commas) {
  static const bool counts = __builtin_cpu_supports("popcnt");
  return counts ? PassCountingByInstruction(commas) : PassOver(commas);
}
#else
std::uint64_t LineReader::PassLinesWithCommas(int commas) { return PassOver(commas); }
#endif

inline std::uint64_t LineReader::PassOver(int commas) {
  char* const base = buffer_.get();
  const std::size_t end = static_cast<std::size_t>(end_ - base);
  std::size_t start = static_cast<std::size_t>(begin_ - base);
  std::uint64_t passed = 0;
  // Commas of the line from `start` in the chunks before chunk c.
  int before = 0;
  // The marks from `start` on: of its chunk, those from its byte.
  std::uint64_t from = From(start % kChunk);
  for (std::size_t c = start / kChunk; c * kChunk < end; ++c, from = ~std::uint64_t{0}) {
    const std::size_t first = c * kChunk;
    // Past the bytes read, a chunk's marks are zero.
    std::uint64_t lf = marks_[c].lf & from, comma = marks_[c].comma & from;
    for (; lf != 0; lf &= lf - 1) {
      const auto at = static_cast<std::size_t>(std::countr_zero(lf));
      const std::uint64_t below = (std::uint64_t{1} << at) - 1;
      // The limit is left to Next(), for the CR it may allow.
      if (before + std::popcount(comma & below) != commas || first + at - start > limits_.max_line) {
        return Passed(base + start, passed);
      }
      ++passed;
      start = first + at + 1;
      comma &= ~below;
      before = 0;
    }
    before += std::popcount(comma);
  }
  return PassedToEnd(base + start, passed);
}

std::uint64_t LineReader::Passed(char* next, std::uint64_t lines) {
  begin_ = scanned_ = next;
  line_number_ += lines;
  return lines;
}

std::uint64_t LineReader::PassedToEnd(char* next, std::uint64_t lines) {
  Passed(next, lines);
  scanned_ = end_;
  return lines;
}

std::optional<LineReader::EndMark> LineReader::MarkThatEnded() {
  if (!marked_) return std::nullopt;
  std::uint64_t after = std::exchange(after_mark_, 0);
  // What is left of the file is read only to be counted.
  for (std::size_t got; (got = file_.Read(buffer_.get(), limits_.read_size)) > 0;) after += got;
  marked_ = false;
  // The mark ends the line it stands on, or stands on a line of its own
  // after one that ended.
  return EndMark{last_ended_ ? line_number_ + 1 : line_number_, after};
}

}  // namespace miravel
