// The console side of miravel-convert: the "-" that names a standard
// stream, messages on standard output and standard error, and the lines of
// the check report.
#ifndef MIRAVEL_CLI_CONSOLE_H_
#define MIRAVEL_CLI_CONSOLE_H_

#include <optional>
#include <string>

#include "cli/progress_line.h"
#include "cli/report_lines.h"
#include "convert/options.h"
#include "platform/console.h"
#include "platform/env.h"
#include "request/request.h"
#include "request/run_date.h"
#include "request/request_ui.h"

namespace miravel {

// What the standard streams are called in messages.
inline constexpr char kStandardInputName[] = "標準入力";
inline constexpr char kStandardOutputName[] = "標準出力";
inline constexpr char kStandardErrorName[] = "標準エラー出力";

// Files as the command line names them: "-" is standard input as an input
// and standard output as an output, taken from the console. The run date
// can be fixed.
class ConsoleEnv : public RunDateEnv {
 public:
  ConsoleEnv(Env& target, Console& console) : RunDateEnv(target), console_(console) {}

  Console& console() const { return console_; }

  Status Open(const std::string& name, Access access, std::unique_ptr<File>* file) override;
  std::optional<FileId> Identify(const std::string& name, Access access) override;
  // A standard stream is never removed.
  bool RemoveIfEmpty(const std::string& name) override {
    return name != "-" && RunDateEnv::RemoveIfEmpty(name);
  }

 private:
  Console& console_;
};

// The request's messages on a console: every message but a conversion's
// result goes to standard error as "<title>: <text>". Each line starts
// with `prefix`.
class ConsoleUi : public RequestUi {
 public:
  enum class Result {
    kOnStdout,  // the result's text alone
    kOnStderr,  // the same, where standard output carries the converted file
    kTitled,    // like every other message, where standard output carries a report
  };

  // Progress goes to `progress` where there is one; the lines of a
  // `report` are written out before any message.
  ConsoleUi(Console& console, std::string prefix, Result result, ProgressLine* progress = nullptr,
            ReportLines* report = nullptr)
      : console_(console), prefix_(std::move(prefix)), result_(result), progress_(progress),
        report_(report) {}

  void ShowMessage(const Message& message) override;
  Front front() const override {
    return console_.shell() == Shell::kWindows ? Front::kWindowsCommandLine : Front::kPosixCommandLine;
  }
  // On standard error, whatever carries the result.
  void ShowWarning(const Message& message) override;
  void ShowProgress(const Progress& progress) override;

  // The first message that could not be written, as a write failure of
  // its stream; none when every one was.
  const std::optional<Message>& lost() const { return lost_; }
  // Writes out the report's lines; false, and lost, where they could not be.
  bool ReportWritten();

 private:
  Console& console_;
  std::string prefix_;
  Result result_;
  ProgressLine* progress_;
  ReportLines* report_;
  std::optional<Message> lost_;
};

// The exit code of a request whose messages went to `ui`: a message that
// could not be written is a write failure, reported on standard error
// where that still can be.
int ExitCode(const RequestResult& result, const ConsoleUi& ui, Console& console);

// One line of the check report, tab-separated: line, record, commas
// expected and found (or the word for what else is wrong: "date",
// "time"), and the start of the line as UTF-8 text.
std::string ProblemLine(const Problem& problem);

}  // namespace miravel

#endif  // MIRAVEL_CLI_CONSOLE_H_
