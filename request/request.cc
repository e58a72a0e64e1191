#include "request/request.h"

#include <sys/stat.h>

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

// Two texts that name one existing file (a relative and an absolute form,
// a symbolic or a hard link): converting would empty the input.
bool SameExistingFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::optional<Message> FailedCheck(const DialogFields& f) {
  if (g_nLinkSoft < 0) return messages::NoLinkSoft();
  if (g_nDataType < 0) return messages::NoDataType();
  if (g_nDataType == 1 && g_nLinkSoft == 1) return messages::ZdtranAnniversary();
  if (f.m_nMode < 0) return messages::NoMode();
  if (f.m_strInputPath.empty()) return messages::NoInputPath();
  if (f.m_strOutputPath.empty()) return messages::NoOutputPath();
  if (f.m_strInputPath == f.m_strOutputPath ||
      SameExistingFile(f.m_strInputPath, f.m_strOutputPath)) {
    return messages::SamePaths();
  }
  return std::nullopt;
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

Outcome OnExecute(RequestUi& ui, const RunDateSource& run_date) {
  DialogFields fields = ui.ReadFields();
  g_nLinkSoft = ui.LinkSoftSelection();
  g_nDataType = ui.DataTypeSelection();

  if (auto failed = FailedCheck(fields)) return Report(ui, *failed);

  try {
    InputFile(fields.m_strInputPath).Close();
  } catch (const FileError&) {
    return Report(ui, messages::InputOpenFailed(fields.m_strInputPath));
  }
  try {
    OutputFile(fields.m_strOutputPath).Close();
  } catch (const FileError&) {
    return Report(ui, messages::OutputOpenFailed(fields.m_strOutputPath));
  }

  const Converter* converter = FindConverter(g_nLinkSoft, fields.m_nMode, g_nDataType);
  if (converter == nullptr) return Report(ui, messages::NotSupported());

  int result;
  try {
    ConvertOptions options{fields.m_bPI3000 != 0, run_date};
    result = Convert(*converter, fields.m_strInputPath, fields.m_strOutputPath,
                     options, g_nRecordCount);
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

}  // namespace miravel
