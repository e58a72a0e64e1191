#include "request/request.h"

#include <ctime>
#include <optional>

#include "convert/converter.h"
#include "convert/file.h"
#include "request/dispatch.h"
#include "request/messages.h"

namespace miravel {

int g_nLinkSoft = -1;
int g_nDataType = -1;
std::int64_t g_nRecordCount = 0;

namespace {

enum class Checks { kAll, kInputOnly };

std::optional<Message> FailedCheck(const DialogFields& f, Checks checks, FileSystem& files) {
  if (g_nLinkSoft < 0) return messages::NoLinkSoft();
  if (g_nDataType < 0) return messages::NoDataType();
  if (g_nDataType == 1 && g_nLinkSoft == 1) return messages::ZdtranAnniversary();
  if (f.m_nMode < 0) return messages::NoMode();
  if (f.m_strInputPath.empty()) return messages::NoInputPath();
  if (checks == Checks::kInputOnly) return std::nullopt;
  if (f.m_strOutputPath.empty()) return messages::NoOutputPath();
  // The same text, and also two names of one existing file: converting
  // would empty the input.
  if (files.SameFile(f.m_strInputPath, f.m_strOutputPath)) return messages::SamePaths();
  return std::nullopt;
}

// Steps 1 and 2 of a request: the fields, the two selections, the checks.
std::optional<Message> ReadAndCheck(RequestUi& ui, DialogFields& fields, Checks checks,
                                    FileSystem& files) {
  fields = ui.ReadFields();
  g_nLinkSoft = ui.LinkSoftSelection();
  g_nDataType = ui.DataTypeSelection();
  return FailedCheck(fields, checks, files);
}

bool InputOpens(FileSystem& files, const std::string& path) {
  try {
    files.OpenInput(path)->Close();
    return true;
  } catch (const FileError&) {
    return false;
  }
}

Outcome Report(RequestUi& ui, const Message& message) {
  ui.ShowMessage(message);
  return message.outcome;
}

}  // namespace

CalendarDate LocalDate() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

Outcome OnExecute(RequestUi& ui, const RequestContext& context) {
  FileSystem& files = *context.files;
  DialogFields fields;
  if (auto failed = ReadAndCheck(ui, fields, Checks::kAll, files)) return Report(ui, *failed);

  if (!InputOpens(files, fields.m_strInputPath)) {
    return Report(ui, messages::InputOpenFailed(fields.m_strInputPath));
  }
  try {
    files.OpenOutput(fields.m_strOutputPath)->Close();
  } catch (const FileError&) {
    return Report(ui, messages::OutputOpenFailed(fields.m_strOutputPath));
  }

  const Converter* converter = FindConverter(g_nLinkSoft, fields.m_nMode, g_nDataType);
  if (converter == nullptr) return Report(ui, messages::NotSupported());

  int result;
  try {
    ConvertOptions options{fields.m_bPI3000 != 0, context.run_date};
    // Opened in this order so that the output closes first on any way out.
    std::unique_ptr<InputFile> input = files.OpenInput(fields.m_strInputPath);
    std::unique_ptr<OutputFile> output = files.OpenOutput(fields.m_strOutputPath);
    result = Convert(*converter, *input, *output, options, g_nRecordCount);
  } catch (const FileError& error) {
    return Report(ui, messages::FileFailure(error));
  }

  switch (result) {
    case kConverted:
      return Report(ui, messages::Converted(g_nRecordCount));
    case kHeaderMismatch: {
      Outcome outcome = Report(ui, messages::HeaderMismatch());
      DialogFields now = ui.ReadFields();
      now.m_strInputPath.clear();
      ui.WriteFields(now);
      ui.FocusInputField();
      return outcome;
    }
    default:
      return Report(ui, messages::MalformedRecord(g_nRecordCount));
  }
}

Outcome OnCheck(RequestUi& ui, const std::function<void(const Problem&)>& report,
                const RequestContext& context) {
  FileSystem& files = *context.files;
  DialogFields fields;
  if (auto failed = ReadAndCheck(ui, fields, Checks::kInputOnly, files)) {
    return Report(ui, *failed);
  }
  if (!InputOpens(files, fields.m_strInputPath)) {
    return Report(ui, messages::InputOpenFailed(fields.m_strInputPath));
  }
  const Converter* converter = FindConverter(g_nLinkSoft, fields.m_nMode, g_nDataType);
  if (converter == nullptr) return Report(ui, messages::NotSupported());

  CheckSummary summary;
  try {
    summary = CheckRecords(*converter, *files.OpenInput(fields.m_strInputPath), report);
  } catch (const FileError& error) {
    return Report(ui, messages::FileFailure(error));
  }
  if (summary.result == kHeaderMismatch) return Report(ui, messages::HeaderMismatch());
  return Report(ui, messages::Checked(summary.records, summary.malformed));
}

}  // namespace miravel
