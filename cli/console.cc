#include "cli/console.h"

#include <algorithm>
#include <cstdio>

#include "convert/cp932.h"

namespace miravel {
namespace {

constexpr std::size_t kShownBytes = 40;

bool IsControl(unsigned char b) { return b < 0x20 || b == 0x7F; }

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
// the limit is left out, and control bytes are escaped so the report keeps
// one line per problem.
std::string DisplayText(std::string_view line) {
  line = WithoutLineEnd(line);
  std::size_t n = std::min(line.size(), kShownBytes);
  std::string out;
  std::size_t run = 0;  // start of the bytes not yet shown
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char b = static_cast<unsigned char>(line[i]);
    if (IsCp932LeadByte(b)) {
      if (i + 1 >= n) {
        n = i;
        break;
      }
      ++i;
    } else if (IsControl(b)) {
      out += Decoded(line.substr(run, i - run));
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, b == '\t' ? "\\t" : b == '\r' ? "\\r" : "\\x%02X", b);
      out += escaped;
      run = i + 1;
    }
  }
  return out + Decoded(line.substr(run, n - run));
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

CalendarDate ConsoleEnv::LocalDate() { return run_date_ ? *run_date_ : EnvWrapper::LocalDate(); }

void ConsoleUi::ShowMessage(const Message& m) {
  bool result = m.outcome == Outcome::kConverted;
  Stream stream = result && result_ == Result::kOnStdout ? Stream::kOutput : Stream::kError;
  std::string line = prefix_ + (result && result_ != Result::kTitled ? m.text : m.title + ": " + m.text);
  Status written = console_.WriteText(stream, line + "\n");
  if (written.ok() || lost_) return;
  lost_ = MakeMessage(MessageId::kWriteFailure,
                      MessageValues::Path(stream == Stream::kOutput ? kStandardOutputName
                                                                    : kStandardErrorName,
                                          written.reason()));
}

int ExitCode(const RequestResult& result, const ConsoleUi& ui, Console& console) {
  if (!ui.lost()) return result.exit_code();
  console.WriteText(Stream::kError, ui.lost()->title + ": " + ui.lost()->text + "\n");
  return ExitCode(ui.lost()->outcome);
}

std::string ProblemLine(const Problem& p) {
  // A record whose commas are right says what else is wrong instead.
  std::string found = !p.why.empty()      ? std::string(p.why)
                      : p.found_commas < 0 ? ">1MiB"
                                           : std::to_string(p.found_commas);
  std::string expected = p.expected_commas < 0 ? "-" : std::to_string(p.expected_commas);
  return std::to_string(p.line) + "\t" + std::to_string(p.record) + "\t" + expected + "\t" + found +
         "\t" + DisplayText(p.text);
}

}  // namespace miravel
