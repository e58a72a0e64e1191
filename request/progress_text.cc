/*
 * Turns a run's counters into the record count, byte count and percentage shown while it works.
 */
#include "request/progress_text.h"

#include <algorithm>
#include <cstdint>

namespace miravel {
namespace {

// 1234567 -> "1,234,567"
std::string Grouped(std::int64_t n) {
  std::string digits = std::to_string(n < 0 ? 0 : n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where a multiple of three digits remains: with seven digits, before indexes
    // 1 and 4.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// In tenths of a megabyte, rounded, with a point whatever the locale.
std::string Megabytes(std::uint64_t bytes) {
  // 12,345,678 bytes give 123 tenths, shown as "12.3 MB".
  std::uint64_t tenths = (bytes + 50'000) / 100'000;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

}  // namespace

ProgressText DescribeProgress(const std::optional<Progress>& progress) {
  ProgressText text;
  Progress p = progress.value_or(Progress{0, 0, std::nullopt});
  text.records = Grouped(p.records) + "データ";
  text.bytes = Megabytes(p.bytes_read);
  if (p.input_size && *p.input_size > 0) {
    text.bytes += " / " + Megabytes(*p.input_size);
    // The cap holds this at 100 if more is read than the size given; division rounds down, so 999
    // of 1000 bytes is 99.
    text.percent = static_cast<int>(std::min<std::uint64_t>(p.bytes_read, *p.input_size) * 100 / *p.input_size);
  }
  text.bytes += " 読み込み済み";
  return text;
}

}  // namespace miravel
