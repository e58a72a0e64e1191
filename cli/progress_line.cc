#include "cli/progress_line.h"

#include <cstdio>

namespace miravel {
namespace {

// Often enough to look alive, seldom enough to cost nothing.
constexpr std::chrono::milliseconds kEvery{100};

// The columns a terminal gives the line: one for ASCII, two for the
// Japanese of its words.
std::size_t Width(const std::string& utf8) {
  std::size_t n = 0;
  for (char c : utf8) {
    auto b = static_cast<unsigned char>(c);
    n += b < 0x80 ? 1 : (b & 0xC0) == 0xC0 ? 2 : 0;
  }
  return n;
}

}  // namespace

std::string ProgressText(const Progress& p, std::chrono::duration<double> elapsed) {
  char text[96];
  double megabytes = static_cast<double>(p.bytes_read) / 1e6;
  double rate = elapsed.count() > 0 ? megabytes / elapsed.count() : 0;
  if (p.input_size && *p.input_size > 0) {
    int percent = static_cast<int>(100.0 * static_cast<double>(p.bytes_read) / static_cast<double>(*p.input_size));
    std::snprintf(text, sizeof text, "%3d%%  %lldデータ  %.1f MB/s", percent, static_cast<long long>(p.records),
                  rate);
  } else {
    std::snprintf(text, sizeof text, "%.1f MB  %lldデータ  %.1f MB/s", megabytes,
                  static_cast<long long>(p.records), rate);
  }
  return text;
}

ProgressLine::ProgressLine(Console& console, When when)
    : console_(console),
      wanted_(when == When::kAlways || (when == When::kOnATerminal && console.IsTerminal(Stream::kError))),
      delay_(when == When::kAlways ? std::chrono::seconds(0) : std::chrono::seconds(1)) {}

void ProgressLine::Show(const Progress& progress) {
  if (!wanted_) return;
  Clock::time_point now = Clock::now();
  if (now - started_ < delay_ || (width_ > 0 && now - shown_ < kEvery)) return;
  shown_ = now;
  std::string text = ProgressText(progress, now - started_);
  std::size_t width = Width(text);
  // A shorter line leaves nothing of the longer one before it.
  std::string line = "\r" + text + std::string(width_ > width ? width_ - width : 0, ' ');
  if (console_.WriteText(Stream::kError, line).ok()) width_ = width;
}

void ProgressLine::Clear() {
  if (width_ == 0) return;
  console_.WriteText(Stream::kError, "\r" + std::string(width_ + 8, ' ') + "\r");
  width_ = 0;
}

}  // namespace miravel
