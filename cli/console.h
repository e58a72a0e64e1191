// The console side of miravel-convert: messages on stdout and stderr, the
// "-" that names a standard stream, exit codes and the check report.
#ifndef MIRAVEL_CLI_CONSOLE_H_
#define MIRAVEL_CLI_CONSOLE_H_

#include <string>

#include "convert/converter.h"
#include "convert/file.h"
#include "request/request_ui.h"

namespace miravel {

// The request's UI on a console. A conversion's result goes to stdout,
// unless stdout carries the converted file or a report; every other
// message goes to stderr as "<title>: <text>". Each line starts with
// `prefix`.
class ConsoleUi : public RequestUi {
 public:
  enum class Stdout { kResult, kReport };

  ConsoleUi(DialogFields fields, int link_soft, int data_type, std::string prefix = {},
            Stdout stdout_use = Stdout::kResult);

  DialogFields ReadFields() override { return fields_; }
  void WriteFields(const DialogFields& fields) override { fields_ = fields; }
  int LinkSoftSelection() override { return link_soft_; }
  int DataTypeSelection() override { return data_type_; }
  void ShowMessage(const Message& message) override;
  void FocusInputField() override {}

 private:
  DialogFields fields_;
  int link_soft_;
  int data_type_;
  std::string prefix_;
  Stdout stdout_use_;
};

// Files by name, where "-" is standard input or standard output.
class ConsoleFileSystem : public FileSystem {
 public:
  std::unique_ptr<InputFile> OpenInput(const std::string& name) override;
  std::unique_ptr<OutputFile> OpenOutput(const std::string& name) override;
  bool SameFile(const std::string& input, const std::string& output) override;
};

int ExitCode(Outcome outcome);

// One line of the check report, tab-separated: line, record, commas
// expected and found, and the start of the line as UTF-8 text.
std::string ProblemLine(const Problem& problem);

}  // namespace miravel

#endif  // MIRAVEL_CLI_CONSOLE_H_
