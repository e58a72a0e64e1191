#include "request/request.h"

#include <new>

#include "convert/converter.h"
#include "convert/file.h"
#include "ical/export.h"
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

// Opens the file once as a test. A regular file is closed again at once
// and opened anew for the conversion; a pipe, a FIFO or a device cannot be
// read or written anew, so its handle is kept for the conversion.
struct TestOpen {
  bool ok = false;
  std::unique_ptr<File> kept;
};

TestOpen OpenOnce(Env& env, const std::string& name, Access access) {
  TestOpen test;
  if (!env.Open(name, access, &test.kept).ok()) return test;
  if (test.kept->regular()) {
    test.ok = test.kept->Close().ok();
    test.kept.reset();
  } else {
    test.ok = true;
  }
  return test;
}

class Reporter {
 public:
  Reporter(RequestUi& ui, Env& env) : ui_(ui), env_(env) {}

  RequestResult operator()(MessageId id, const MessageValues& values = {}) {
    Message message = MakeMessage(id, values);
    ui_.ShowMessage(message);
    return {message.outcome, {}, signal_number_};
  }

  RequestResult FileFailure(const FileError& error) {
    MessageId id = MessageId::kReadFailure;
    switch (error.op()) {
      case FileError::Op::kOpen: id = MessageId::kOpenFailure; break;
      case FileError::Op::kRead: break;
      case FileError::Op::kWrite: id = MessageId::kWriteFailure; break;
      case FileError::Op::kClose: id = MessageId::kCloseFailure; break;
    }
    return (*this)(id, MessageValues::Path(error.path(), error.reason()));
  }

  // A file that did not open: its open failure, or the interruption that
  // broke the open off.
  RequestResult OpenFailed(MessageId id, const std::string& path) {
    if (Interrupted()) return (*this)(MessageId::kInterrupted);
    return (*this)(id, MessageValues::Path(path));
  }

  // The interruption that came, if one has: a failure while it came is
  // the interruption's doing.
  bool Interrupted() {
    signal_number_ = env_.interruption().load();
    return signal_number_ != 0;
  }
  void Interrupted(int signal_number) { signal_number_ = signal_number; }

 private:
  RequestUi& ui_;
  Env& env_;
  int signal_number_ = 0;
};

// An interrupted conversion leaves no output that looks finished, and
// says whether it could empty it.
RequestResult ReportInterrupted(Reporter& report, OutputFile& output) {
  bool emptied = output.Discard();
  return report(emptied ? MessageId::kInterruptedEmptied : MessageId::kInterruptedPartial,
                MessageValues::Path(output.path()));
}

}  // namespace

RequestResult OnExecute(const Settings& s, RequestUi& ui, Env& env) {
  Reporter report(ui, env);
  if (auto failed = FailedCheck(s, Checks::kAll, env)) return report(*failed);
  TestOpen in = OpenOnce(env, s.input_path, Access::kRead);
  if (!in.ok) return report.OpenFailed(MessageId::kInputOpenFailed, s.input_path);
  TestOpen out = OpenOnce(env, s.output_path, Access::kWrite);
  if (!out.ok) return report.OpenFailed(MessageId::kOutputOpenFailed, s.output_path);
  const Converter* converter = FindConverter(s.link_soft, s.mode, s.data_type);
  if (converter == nullptr) return report(MessageId::kNotSupported);
  bool calendar = s.output_as == Settings::Output::kCalendar ||
                  (s.output_as == Settings::Output::kByName && IsCalendarName(s.output_path));
  if (calendar && !CalendarExportBuilt()) return report(MessageId::kCalendarNotBuilt);

  // Opened in this order so that the output closes first on any way out.
  // Another Miravel may have taken a file since its test open: that is
  // still the file's open failure.
  std::unique_ptr<InputFile> input;
  std::unique_ptr<OutputFile> output;
  try {
    input = in.kept ? std::make_unique<InputFile>(std::move(in.kept))
                    : std::make_unique<InputFile>(env, s.input_path);
  } catch (const FileError&) {
    return report.OpenFailed(MessageId::kInputOpenFailed, s.input_path);
  }
  try {
    output = out.kept ? std::make_unique<OutputFile>(std::move(out.kept))
                      : std::make_unique<OutputFile>(env, s.output_path);
  } catch (const FileError&) {
    return report.OpenFailed(MessageId::kOutputOpenFailed, s.output_path);
  } catch (const std::bad_alloc&) {
    return report(MessageId::kNoMemory);
  }

  std::int64_t records = -1;
  ConvertResult result;
  try {
    if (calendar) {
      ExportOptions options{env.LocalDate(), &env, &env.interruption()};
      result = ExportCalendar(*converter->input, *input, *output, options, records);
    } else {
      ConvertOptions options{s.pi3000, [&env] { return env.LocalDate(); }, &env.interruption()};
      result = Convert(*converter, *input, *output, options, records);
    }
  } catch (const FileError& error) {
    if (report.Interrupted()) return ReportInterrupted(report, *output);
    // Nor does one that failed.
    output->Discard();
    return report.FileFailure(error);
  } catch (const Interrupted& interrupted) {
    report.Interrupted(interrupted.signal_number);
    return ReportInterrupted(report, *output);
  } catch (const std::bad_alloc&) {
    output->Discard();
    return report(MessageId::kNoMemory);
  }

  switch (result) {
    case ConvertResult::kConverted: {
      RequestResult done = report(MessageId::kConverted, MessageValues::Count(records));
      done.records = records;
      return done;
    }
    case ConvertResult::kHeaderMismatch: {
      RequestResult done = report(MessageId::kHeaderMismatch);
      ui.AfterHeaderMismatch();
      return done;
    }
    case ConvertResult::kMalformedRecord:
      break;
  }
  RequestResult done = report(MessageId::kMalformedRecord, MessageValues::Count(records));
  done.records = records;
  return done;
}

RequestResult OnCheck(const Settings& s, RequestUi& ui,
                      const std::function<void(const Problem&)>& report_problem, Env& env) {
  Reporter report(ui, env);
  if (auto failed = FailedCheck(s, Checks::kInputOnly, env)) return report(*failed);
  TestOpen in = OpenOnce(env, s.input_path, Access::kRead);
  if (!in.ok) return report.OpenFailed(MessageId::kInputOpenFailed, s.input_path);
  const Converter* converter = FindConverter(s.link_soft, s.mode, s.data_type);
  if (converter == nullptr) return report(MessageId::kNotSupported);

  CheckSummary summary;
  try {
    InputFile input = in.kept ? InputFile(std::move(in.kept)) : InputFile(env, s.input_path);
    summary = CheckRecords(*converter, input, report_problem, &env.interruption());
  } catch (const FileError& error) {
    if (report.Interrupted()) return report(MessageId::kInterrupted);
    return report.FileFailure(error);
  } catch (const Interrupted& interrupted) {
    report.Interrupted(interrupted.signal_number);
    return report(MessageId::kInterrupted);
  } catch (const std::bad_alloc&) {
    return report(MessageId::kNoMemory);
  }
  switch (summary.result) {
    case ConvertResult::kHeaderMismatch: return report(MessageId::kHeaderMismatch);
    case ConvertResult::kConverted:
      return report(MessageId::kCheckedSound, MessageValues::Count(summary.records));
    case ConvertResult::kMalformedRecord: break;
  }
  return report(MessageId::kCheckedMalformed,
                MessageValues::Count(summary.records, summary.malformed));
}

}  // namespace miravel
