#include "cli/report_lines.h"

#include "cli/console.h"
#include "convert/converter.h"

namespace miravel {
namespace {

constexpr std::size_t kGathered = 64 * 1024;

}  // namespace

ReportLines::ReportLines(Console& console)
    : console_(console), each_line_(console.IsTerminal(Stream::kOutput)) {}

void ReportLines::Add(const Problem& problem) {
  pending_ += ProblemLine(problem);
  pending_ += '\n';
  if (!each_line_ && pending_.size() < kGathered) return;
  if (Status written = Flush(); !written.ok()) {
    throw FileError(FileError::Op::kWrite, kStandardOutputName, written);
  }
}

Status ReportLines::Flush() {
  if (pending_.empty()) return {};
  Status written = console_.WriteText(Stream::kOutput, pending_);
  pending_.clear();
  return written;
}

}  // namespace miravel
