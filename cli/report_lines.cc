/*
 * Problem lines gather in one string, written whole: after each line on a terminal, otherwise once
 * it holds 64 KiB. The caller ends with Flush, or the last lines stay pending.
 */
#include "cli/report_lines.h"

#include "cli/console.h"

namespace miravel {
namespace {

constexpr std::size_t kGathered = 64 * 1024;

}  // namespace

ReportLines::ReportLines(Console& console)
    : console_(console), each_line_(console.IsTerminal(Stream::kOutput)) {}

Status ReportLines::Add(const Problem& problem) {
  pending_ += ProblemLine(problem);
  pending_ += '\n';
  if (!each_line_ && pending_.size() < kGathered) return {};
  Status written = Flush();
  if (!written.ok()) return std::move(written).On(Status::Op::kWrite, kStandardOutputName);
  return {};
}

Status ReportLines::Flush() {
  if (pending_.empty()) return {};
  Status written = console_.WriteText(Stream::kOutput, pending_);
  // Emptied even when the write fails, so a later Flush does not repeat these lines.
  pending_.clear();
  return written;
}

}  // namespace miravel
