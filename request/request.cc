#include "request/request.h"

#include "convert/converter.h"
#include "convert/file.h"
#include "request/dispatch.h"

namespace miravel {
namespace {

enum class Checks { kAll, kInputOnly };

// Two names of one existing file, or one text for a file that is not
// there: converting would empty the input.
bool SameFile(Env& env, const std::string& input, const std::string& output) {
  std::optional<FileId> in = env.Identify(input, Access::kRead);
  std::optional<FileId> out = env.Identify(output, Access::kWrite);
  if (in && out) return *in == *out;
  return input == output;
}

std::optional<MessageId> FailedCheck(const Settings& s, Checks checks, Env& env) {
  if (s.link_soft < 0) return MessageId::kNoLinkSoft;
  if (s.data_type < 0) return MessageId::kNoDataType;
  if (s.data_type == 1 && s.link_soft == 1) return MessageId::kZdtranAnniversary;
  if (s.mode < 0) return MessageId::kNoMode;
  if (s.input_path.empty()) return MessageId::kNoInputPath;
  if (checks == Checks::kInputOnly) return std::nullopt;
  if (s.output_path.empty()) return MessageId::kNoOutputPath;
  if (SameFile(env, s.input_path, s.output_path)) return MessageId::kSamePaths;
  return std::nullopt;
}

// Opens the file once and closes it again at once.
bool TestOpen(Env& env, const std::string& name, Access access) {
  std::unique_ptr<File> file;
  return env.Open(name, access, &file).ok() && file->Close().ok();
}

Outcome Report(RequestUi& ui, MessageId id, const MessageValues& values = {}) {
  Message message = MakeMessage(id, values);
  ui.ShowMessage(message);
  return message.outcome;
}

Outcome ReportFileFailure(RequestUi& ui, const FileError& error) {
  MessageId id = MessageId::kReadFailure;
  switch (error.op()) {
    case FileError::Op::kOpen: id = MessageId::kOpenFailure; break;
    case FileError::Op::kRead: break;
    case FileError::Op::kWrite: id = MessageId::kWriteFailure; break;
    case FileError::Op::kClose: id = MessageId::kCloseFailure; break;
  }
  return Report(ui, id, MessageValues::Path(error.path(), error.reason()));
}

}  // namespace

RequestResult OnExecute(const Settings& s, RequestUi& ui, Env& env) {
  if (auto failed = FailedCheck(s, Checks::kAll, env)) return {Report(ui, *failed), {}};
  if (!TestOpen(env, s.input_path, Access::kRead)) {
    return {Report(ui, MessageId::kInputOpenFailed, MessageValues::Path(s.input_path)), {}};
  }
  if (!TestOpen(env, s.output_path, Access::kWrite)) {
    return {Report(ui, MessageId::kOutputOpenFailed, MessageValues::Path(s.output_path)), {}};
  }
  const Converter* converter = FindConverter(s.link_soft, s.mode, s.data_type);
  if (converter == nullptr) return {Report(ui, MessageId::kNotSupported), {}};

  std::int64_t records = -1;
  ConvertResult result;
  try {
    ConvertOptions options{s.pi3000, [&env] { return env.LocalDate(); }};
    result = Convert(*converter, env, s.input_path, s.output_path, options, records);
  } catch (const FileError& error) {
    return {ReportFileFailure(ui, error), {}};
  }

  switch (result) {
    case ConvertResult::kConverted:
      return {Report(ui, MessageId::kConverted, MessageValues::Count(records)), records};
    case ConvertResult::kHeaderMismatch: {
      Outcome outcome = Report(ui, MessageId::kHeaderMismatch);
      ui.AfterHeaderMismatch();
      return {outcome, {}};
    }
    case ConvertResult::kMalformedRecord:
      break;
  }
  return {Report(ui, MessageId::kMalformedRecord, MessageValues::Count(records)), records};
}

Outcome OnCheck(const Settings& s, RequestUi& ui, const std::function<void(const Problem&)>& report,
                Env& env) {
  if (auto failed = FailedCheck(s, Checks::kInputOnly, env)) return Report(ui, *failed);
  if (!TestOpen(env, s.input_path, Access::kRead)) {
    return Report(ui, MessageId::kInputOpenFailed, MessageValues::Path(s.input_path));
  }
  const Converter* converter = FindConverter(s.link_soft, s.mode, s.data_type);
  if (converter == nullptr) return Report(ui, MessageId::kNotSupported);

  CheckSummary summary;
  try {
    InputFile input(env, s.input_path);
    summary = CheckRecords(*converter, input, report);
  } catch (const FileError& error) {
    return ReportFileFailure(ui, error);
  }
  switch (summary.result) {
    case ConvertResult::kHeaderMismatch: return Report(ui, MessageId::kHeaderMismatch);
    case ConvertResult::kConverted:
      return Report(ui, MessageId::kCheckedSound, MessageValues::Count(summary.records));
    case ConvertResult::kMalformedRecord: break;
  }
  return Report(ui, MessageId::kCheckedMalformed,
                MessageValues::Count(summary.records, summary.malformed));
}

}  // namespace miravel
