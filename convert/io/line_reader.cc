#include "convert/io/line_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace miravel {
namespace {

constexpr char kEndOfFile = 0x1A;

}  // namespace

LineReader::LineReader(InputFile& file, Limits limits)
    : file_(file),
      limits_(limits),
      buffer_size_(2 * limits.max_line + limits.read_size),
      buffer_(new char[buffer_size_]) {
  begin_ = end_ = scanned_ = buffer_.get();
}

bool LineReader::Fill() {
  if (at_end_) return false;
  std::size_t pending = static_cast<std::size_t>(end_ - begin_);
  std::size_t scanned = static_cast<std::size_t>(scanned_ - begin_);
  if (begin_ != buffer_.get()) {
    std::memmove(buffer_.get(), begin_, pending);
    begin_ = buffer_.get();
    end_ = begin_ + pending;
    scanned_ = begin_ + scanned;
  }
  std::size_t got = file_.Read(end_, std::min(limits_.read_size, buffer_size_ - pending));
  if (got == 0) {
    at_end_ = true;
    return false;
  }
  if (void* eof = std::memchr(end_, kEndOfFile, got)) {
    std::size_t before = static_cast<std::size_t>(static_cast<char*>(eof) - end_);
    marked_ = true;
    after_mark_ = got - before - 1;
    got = before;
    at_end_ = true;
  }
  end_ += got;
  return got > 0;
}

bool LineReader::SkipRestOfLine() {
  for (;;) {
    if (void* lf = std::memchr(begin_, '\n', end_ - begin_)) {
      begin_ = scanned_ = static_cast<char*>(lf) + 1;
      skipping_ = false;
      return true;
    }
    begin_ = scanned_ = end_;
    if (!Fill()) return false;
  }
}

bool LineReader::Next(Line* line) {
  if (skipping_ && !SkipRestOfLine()) return false;
  for (;;) {
    char* lf = static_cast<char*>(std::memchr(scanned_, '\n', end_ - scanned_));
    if (lf != nullptr) {
      char* start = begin_;
      begin_ = scanned_ = lf + 1;
      if (lf > start && lf[-1] == '\r') *--lf = '\n';  // CR LF reads as LF
      std::size_t size = static_cast<std::size_t>(lf - start) + 1;
      ++line_number_;
      line->too_long = size - 1 > limits_.max_line;
      line->text = {start, line->too_long ? limits_.max_line : size};
      last_ended_ = true;
      return true;
    }
    scanned_ = end_;
    std::size_t pending = static_cast<std::size_t>(end_ - begin_);
    // One byte more than the limit may still be the CR of a CR LF.
    if (pending > limits_.max_line + 1) {
      ++line_number_;
      line->too_long = true;
      line->text = {begin_, limits_.max_line};
      begin_ = scanned_ = end_;
      skipping_ = true;
      last_ended_ = true;
      return true;
    }
    if (!Fill()) {
      if (pending == 0) return false;
      ++line_number_;
      line->too_long = pending > limits_.max_line;
      line->text = {begin_, line->too_long ? limits_.max_line : pending};
      begin_ = scanned_ = end_;
      last_ended_ = false;
      return true;
    }
  }
}

std::optional<LineReader::EndMark> LineReader::MarkThatEnded() {
  if (!marked_) return std::nullopt;
  std::uint64_t after = std::exchange(after_mark_, 0);
  // What is left of the file is read only to be counted.
  for (std::size_t got; (got = file_.Read(buffer_.get(), buffer_size_)) > 0;) after += got;
  marked_ = false;
  // The mark ends the line it stands on, or stands on a line of its own
  // after one that ended.
  return EndMark{last_ended_ ? line_number_ + 1 : line_number_, after};
}

}  // namespace miravel
