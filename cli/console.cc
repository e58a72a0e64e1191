#include "cli/console.h"

#include "convert/cp932.h"

namespace miravel {
namespace {

constexpr std::size_t kShownBytes = 40;

// Text that cannot be decoded shows as '?'; no Shift-JIS character
// decodes to U+FFFD itself.
std::string Decoded(std::string_view sjis) {
  std::string text = DecodeCp932(sjis);
  std::string out;
  for (std::size_t at = 0, bad; at < text.size(); at = bad + 3) {
    bad = text.find("\xEF\xBF\xBD", at);
    out.append(text, at, bad == std::string::npos ? std::string::npos : bad - at);
    if (bad == std::string::npos) break;
    out += '?';
  }
  return out;
}

// The first bytes of a line as UTF-8, for display only: a character cut by
// the limit is left out, and every control byte is shown escaped, so that
// the report keeps one line of five columns per problem and nothing in it
// reaches the terminal as a command.
std::string DisplayText(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return WithControlsShown(Decoded(line.substr(0, Cp932Prefix(line, kShownBytes))));
}

// Standard streams that have no identity of their own (a terminal) are
// still two streams, never one file.
FileId StreamOnly(Access access) {
  return {~std::uint64_t{0}, access == Access::kRead ? 0u : 1u};
}

}  // namespace

Status ConsoleEnv::Open(const std::string& name, Access access, std::unique_ptr<File>* file) {
  if (name != "-") return EnvWrapper::Open(name, access, file);
  *file = console_.OpenStandard(access,
                               access == Access::kRead ? kStandardInputName : kStandardOutputName);
  return {};
}

std::optional<FileId> ConsoleEnv::Identify(const std::string& name, Access access) {
  if (name != "-") return EnvWrapper::Identify(name, access);
  return console_.IdentifyStandard(access).value_or(StreamOnly(access));
}


void ConsoleUi::ShowProgress(const Progress& progress) {
  if (progress_ != nullptr) progress_->Show(progress);
}

bool ConsoleUi::ReportWritten() {
  if (report_ == nullptr) return true;
  Status written = report_->Flush();
  if (!written.ok() && !lost_) {
    lost_ = MakeMessage(MessageId::kWriteFailure, MessageValues::Path(kStandardOutputName, written.reason()));
  }
  return written.ok();
}

// A report that could not be written out is what the run ends with, in
// place of the message that would have followed it.
void ConsoleUi::ShowMessage(const Message& m) {
  if (progress_ != nullptr) progress_->Clear();
  if (!ReportWritten()) return;
  bool result = m.outcome == Outcome::kConverted;
  Stream stream = result && result_ == Result::kOnStdout ? Stream::kOutput : Stream::kError;
  std::string line = WithControlsShown(prefix_) +
                     (result && result_ != Result::kTitled ? m.text : m.title + ": " + m.text);
  Status written = console_.WriteText(stream, line + "\n");
  if (written.ok() || lost_) return;
  lost_ = MakeMessage(MessageId::kWriteFailure,
                      MessageValues::Path(stream == Stream::kOutput ? kStandardOutputName
                                                                    : kStandardErrorName,
                                          written.reason()));
}

void ConsoleUi::ShowWarning(const Message& m) {
  if (progress_ != nullptr) progress_->Clear();
  if (!ReportWritten()) return;
  Status written = console_.WriteText(Stream::kError, WithControlsShown(prefix_) + m.title + ": " + m.text + "\n");
  if (!written.ok() && !lost_) {
    lost_ = MakeMessage(MessageId::kWriteFailure, MessageValues::Path(kStandardErrorName, written.reason()));
  }
}

int ExitCode(const RequestResult& result, const ConsoleUi& ui, Console& console) {
  if (!ui.lost()) return result.exit_code();
  console.WriteText(Stream::kError, ui.lost()->title + ": " + ui.lost()->text + "\n");
  return ExitCode(ui.lost()->outcome);
}

std::string ProblemLine(const Problem& p) {
  if (p.found_commas == Problem::kEndMark) {
    return std::to_string(p.line) + "\t" + std::to_string(p.record) + "\t" +
           std::to_string(p.expected_commas) + "\t0x1A\t" + std::to_string(p.unread) +
           " bytes after the mark, not read";
  }
  // A record whose commas are right says what else is wrong instead.
  std::string found = !p.why.empty()      ? std::string(p.why)
                      : p.found_commas == Problem::kTooLong ? ">1MiB"
                                           : std::to_string(p.found_commas);
  std::string expected = p.expected_commas < 0 ? "-" : std::to_string(p.expected_commas);
  return std::to_string(p.line) + "\t" + std::to_string(p.record) + "\t" + expected + "\t" + found +
         "\t" + DisplayText(p.text);
}

}  // namespace miravel
