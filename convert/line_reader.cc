#include "convert/line_reader.h"

#include <algorithm>
#include <cstring>

namespace miravel {
namespace {

// Room for a longest line (with a CR) and a read behind it. A read is kept
// small enough that its bytes are still in the cache when they are parsed.
constexpr std::size_t kBufferSize = 2 * LineReader::kMaxLine + 64 * 1024;
constexpr std::size_t kReadSize = 128 * 1024;
constexpr char kEndOfFile = 0x1A;

}  // namespace

LineReader::LineReader(InputFile& file)
    : file_(file), buffer_(new char[kBufferSize]) {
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
  std::size_t got = file_.Read(end_, std::min(kReadSize, kBufferSize - pending));
  if (got == 0) {
    at_end_ = true;
    return false;
  }
  if (void* eof = std::memchr(end_, kEndOfFile, got)) {
    got = static_cast<std::size_t>(static_cast<char*>(eof) - end_);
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
      line->too_long = size - 1 > kMaxLine;
      line->text = {start, line->too_long ? kMaxLine : size};
      return true;
    }
    scanned_ = end_;
    std::size_t pending = static_cast<std::size_t>(end_ - begin_);
    // One byte more than the limit may still be the CR of a CR LF.
    if (pending > kMaxLine + 1) {
      ++line_number_;
      line->too_long = true;
      line->text = {begin_, kMaxLine};
      begin_ = scanned_ = end_;
      skipping_ = true;
      return true;
    }
    if (!Fill()) {
      if (pending == 0) return false;
      ++line_number_;
      line->too_long = pending > kMaxLine;
      line->text = {begin_, line->too_long ? kMaxLine : pending};
      begin_ = scanned_ = end_;
      return true;
    }
  }
}

}  // namespace miravel
