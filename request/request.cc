#include "request/request.h"

#include <memory>

#include "convert/converters.h"
#include "convert/io/file.h"
#include "request/guard.h"
#include "request/outputs.h"
#include "request/refusals.h"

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

// A value that is no entry of its list is not a choice.
template <class Value>
bool Chosen(const std::optional<Value>& value) {
  return value && FindChoice(*value) != nullptr;
}

std::optional<MessageId> FailedCheck(const Settings& s, Checks checks, Env& env) {
  if (!Chosen(s.link)) return MessageId::kNoLinkSoft;
  if (!Chosen(s.data_type)) return MessageId::kNoDataType;
  if (const Refusal* refused = FindRefusal(*s.link, *s.data_type)) return refused->message;
  if (!Chosen(s.direction)) return MessageId::kNoMode;
  if (s.input_path.empty()) return MessageId::kNoInputPath;
  if (checks == Checks::kInputOnly) return std::nullopt;
  if (s.output_path.empty()) return MessageId::kNoOutputPath;
  if (SameFile(env, s.input_path, s.output_path)) return MessageId::kSamePaths;
  return std::nullopt;
}

// Opens the file once as a test: it can be read, or written (created
// where it is missing, but not cut: an output keeps what it holds until
// there is something to write in its place). A regular file is closed
// again at once and opened anew for the conversion; a pipe, a FIFO or a
// device cannot be read or written anew, so its handle is kept for the
// conversion.
struct TestOpen {
  bool ok = false;
  std::unique_ptr<File> kept;
  Status failure;        // why it did not open
  bool created = false;  // the open made the file
};

TestOpen OpenOnce(Env& env, const std::string& name, Access access) {
  TestOpen test;
  test.failure = env.Open(name, access, &test.kept);
  if (!test.failure.ok()) return test;
  test.created = test.kept->created();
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

  RequestResult operator()(MessageId id, const MessageValues& values = {},
                           std::optional<std::int64_t> records = std::nullopt) {
    Message message = MakeMessage(id, values);
    ui_.ShowMessage(message);
    return {message.outcome, records, signal_number_};
  }

  // The message with `more` right after its own text and before its
  // notes: why a record is malformed, or what a calendar's reading skipped.
  RequestResult Detailed(MessageId id, MessageValues values, std::optional<std::int64_t> records,
                         const std::string& more) {
    std::vector<std::string> notes = std::move(values.notes);
    values.notes.clear();
    Message message = MakeMessage(id, values);
    message.text += more;
    for (const std::string& note : notes) message.text += "\n" + note;
    ui_.ShowMessage(message);
    return {message.outcome, records, signal_number_};
  }

  RequestResult operator()(const Failure& failure) {
    signal_number_ = failure.signal_number;
    return (*this)(failure.id, failure.values);
  }

  // A file that did not open: its open failure, with the system's reason
  // on a line of its own where one is given, or the interruption that
  // broke the open off.
  RequestResult OpenFailed(MessageId id, const std::string& path, const std::string& reason = {}) {
    signal_number_ = env_.interruption().load();
    if (signal_number_ != 0) return (*this)(MessageId::kInterrupted);
    MessageValues values = MessageValues::Path(path);
    if (!reason.empty()) values.notes.push_back(reason);
    return (*this)(id, values);
  }

 private:
  RequestUi& ui_;
  Env& env_;
  int signal_number_ = 0;
};

// A line in UTF-8, as most editors save a file today: it opens with a
// byte order mark, or holds characters beyond ASCII and nothing that is
// not UTF-8. Shift-JIS text is almost never valid UTF-8.
bool BeginsWithMark(std::string_view line) { return line.substr(0, 3) == "\xEF\xBB\xBF"; }

bool LooksLikeUtf8(std::string_view line) {
  if (BeginsWithMark(line)) return true;
  bool beyond_ascii = false;
  for (std::size_t i = 0; i < line.size();) {
    auto b = static_cast<unsigned char>(line[i]);
    std::size_t length = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3
                         : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (length == 0 || i + length > line.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(line[i + k]) & 0xC0) != 0x80) return false;
    }
    beyond_ascii = beyond_ascii || length > 1;
    i += length;
  }
  return beyond_ascii;
}

// What writes the output: the input kind's reader, or the output kind's
// writer; or why neither can.
struct Run {
  WriteOutput write = nullptr;
  std::optional<MessageId> refused;
  MessageValues values;
};

Run RunOf(const Settings& s) {
  const InputEntry* from = Inputs().For(s.input_kind, s.input_path);
  const OutputEntry* kind = Outputs().For(s.output_kind, s.output_path);
  if (from == nullptr || kind == nullptr) {
    return {nullptr, MessageId::kUnexpected, MessageValues::Path({}, from ? "output kind" : "input kind")};
  }
  if (!from->built()) return {nullptr, MessageId::kCalendarNotRead, {}};
  if (!kind->built()) return {nullptr, MessageId::kCalendarNotBuilt, {}};
  WriteOutput write = RunFor(*from, *kind);
  if (write == nullptr) return {nullptr, MessageId::kCalendarIntoCalendar, {}};
  return {write, std::nullopt, {}};
}

// What follows a message's text: why, in brackets, and a remark as the
// next sentence.
std::string Why(const Problem& p) { return p.detail.empty() ? "" : "（" + std::string(p.detail) + "）"; }
std::string Remark(const std::string& remark) { return "。" + remark; }

// An input's header line that did not match, as UTF-8 tells it.
struct Utf8Header {
  bool looks = false;
  bool marked = false;  // it begins with a byte order mark
};

// The options of a run; `*utf8` is set from the input's header line that
// did not match.
ConvertOptions OptionsFor(const Settings& s, RequestUi& ui, Env& env, Utf8Header* utf8) {
  ConvertOptions options;
  options.header_mismatch = [utf8](std::string_view line) {
    *utf8 = {LooksLikeUtf8(line), BeginsWithMark(line)};
  };
  options.pi3000 = s.pi3000;
  options.run_date = [&env] { return env.LocalDate(); };
  options.local_time = [&env](std::int64_t seconds) { return env.LocalTimeAt(seconds); };
  options.interruption = &env.interruption();
  options.progress = [&ui](const Progress& p) { ui.ShowProgress(p); };
  options.calendar = s.calendar;
  options.scratch = &env;
  return options;
}

// The header mismatch's values: a note on an input that looks like
// UTF-8, and how to make Shift-JIS of it where the message is read.
MessageValues Utf8Note(const Utf8Header& utf8, const std::string& input, const RequestUi& ui) {
  MessageValues values;
  if (!utf8.looks) return values;
  values.notes.push_back(MakeMessage(MessageId::kLooksLikeUtf8, MessageValues::Path(input)).text);
  values.notes.push_back(Utf8Advice(ui.front(), input, utf8.marked));
  return values;
}

std::unique_ptr<InputFile> OpenInput(TestOpen& in, Env& env, const std::string& path) {
  return in.kept ? std::make_unique<InputFile>(std::move(in.kept))
                 : std::make_unique<InputFile>(env, path);
}

// What both kinds of run have once the settings have passed: the test
// opens (the output's only for a conversion), the converter, and what
// writes the output.
struct Plan {
  TestOpen in, out;
  const ConverterEntry* entry = nullptr;
  Run run;
};

// The checks, the test opens and the dispatch, in their order; the
// message of the first that fails, or none.
std::optional<RequestResult> Prepare(const Settings& s, Checks checks, Reporter& report, Env& env,
                                     Plan& plan) {
  if (auto failed = FailedCheck(s, checks, env)) return report(*failed);
  plan.in = OpenOnce(env, s.input_path, Access::kRead);
  if (!plan.in.ok) return report.OpenFailed(MessageId::kInputOpenFailed, s.input_path);
  if (checks == Checks::kAll) {
    plan.out = OpenOnce(env, s.output_path, Access::kWrite);
    if (!plan.out.ok) {
      return report.OpenFailed(MessageId::kOutputOpenFailed, s.output_path, plan.out.failure.reason());
    }
  }
  plan.entry = FindConverter(*s.link, *s.direction, *s.data_type);
  if (plan.entry == nullptr) return report(MessageId::kNotSupported);
  plan.run = RunOf(s);
  if (plan.run.refused) return report(*plan.run.refused, plan.run.values);
  return std::nullopt;
}

// A conversion request, with what it opened left for its caller.
RequestResult Requested(const Settings& s, RequestUi& ui, Env& env, Plan& plan,
                        std::unique_ptr<OutputFile>& output) {
  Reporter report(ui, env);
  if (std::optional<RequestResult> stopped = Prepare(s, Checks::kAll, report, env, plan)) return *stopped;

  // Opened in this order so that the output closes first on any way out.
  // Another Miravel may have taken a file since its test open: that is
  // still the file's open failure.
  std::unique_ptr<InputFile> input;
  std::optional<Failure> failed = Guarded(nullptr, env, [&] {
    input = OpenInput(plan.in, env, s.input_path);
    return input->status();
  });
  if (failed && failed->id == MessageId::kOpenFailure) {
    return report.OpenFailed(MessageId::kInputOpenFailed, s.input_path);
  }
  if (!failed) {
    failed = Guarded(nullptr, env, [&] {
      output = plan.out.kept ? std::make_unique<OutputFile>(std::move(plan.out.kept))
                             : std::make_unique<OutputFile>(env, s.output_path);
      return output->status();
    });
    if (failed && failed->id == MessageId::kOpenFailure) {
      return report.OpenFailed(MessageId::kOutputOpenFailed, s.output_path, failed->values.reason);
    }
  }
  if (failed) return report(*failed);

  std::int64_t records = -1;
  ConvertResult result = ConvertResult::kConverted;
  std::string detail;
  Utf8Header utf8;
  ConvertOptions options = OptionsFor(s, ui, env, &utf8);
  options.unread = [&ui](const UnreadAfterMark& unread) {
    MessageValues values;
    values.line = unread.line;
    values.bytes = unread.bytes;
    ui.ShowWarning(MakeMessage(MessageId::kUnreadAfterMark, values));
  };
  options.stopped = [&detail](const Problem& p) { detail = Why(p); };
  options.remark = [&detail](const std::string& remark) { detail = Remark(remark); };
  failed = Guarded(output.get(), env, [&] {
    ConvertEnd end = plan.run.write(*plan.entry->converter, *input, output.get(), options, records);
    result = end.result;
    return end.status;
  });
  if (failed) return report(*failed);
  switch (result) {
    case ConvertResult::kConverted:
      return report.Detailed(MessageId::kConverted, MessageValues::Count(records), records, detail);
    case ConvertResult::kHeaderMismatch: {
      RequestResult done =
          report.Detailed(MessageId::kHeaderMismatch, Utf8Note(utf8, s.input_path, ui), std::nullopt, detail);
      ui.AfterHeaderMismatch();
      return done;
    }
    case ConvertResult::kMalformedRecord:
      break;
  }
  return report.Detailed(MessageId::kMalformedRecord, MessageValues::Count(records), records, detail);
}

}  // namespace

RequestResult RunRequest(const Settings& s, RequestUi& ui, Env& env) {
  Plan plan;
  std::unique_ptr<OutputFile> output;
  RequestResult result = Requested(s, ui, env, plan, output);
  // A run that failed before writing leaves no empty file where there was
  // none: one its test open made goes again, once no one holds it. A run
  // that converted keeps its output, empty as it may be (JSON Lines of no
  // records).
  bool written = output != nullptr && output->written();
  output.reset();
  if (plan.out.created && !written && result.outcome != Outcome::kConverted) env.RemoveIfEmpty(s.output_path);
  return result;
}

const Format* ViewedFormat(const Settings& s, std::string* why) {
  // The input's checks ask nothing of the system.
  if (std::optional<MessageId> failed = FailedCheck(s, Checks::kInputOnly, DefaultEnv())) {
    *why = MakeMessage(*failed).text;
    return nullptr;
  }
  const ConverterEntry* entry = FindConverter(*s.link, *s.direction, *s.data_type);
  if (entry == nullptr) {
    *why = MakeMessage(MessageId::kNotSupported).text;
    return nullptr;
  }
  const InputEntry* kind = Inputs().For(s.input_kind, s.input_path);
  if (kind == nullptr || kind->read != nullptr) {
    *why = "iCalendarのファイルは内容を表示できません。";
    return nullptr;
  }
  return entry->converter->input;
}

RequestResult CheckInput(const Settings& s, RequestUi& ui,
                         const std::function<Status(const Problem&)>& report_problem, Env& env) {
  Reporter report(ui, env);
  Plan plan;
  if (std::optional<RequestResult> stopped = Prepare(s, Checks::kInputOnly, report, env, plan)) {
    return *stopped;
  }

  std::int64_t records = 0, malformed = 0;
  ConvertResult result = ConvertResult::kConverted;
  Utf8Header utf8;
  ConvertOptions options = OptionsFor(s, ui, env, &utf8);
  options.report = [&](const Problem& p) {
    if (!p.approximated) ++malformed;
    return report_problem(p);
  };
  std::string remark, detail;
  options.remark = [&remark](const std::string& r) { remark = Remark(r); };
  options.stopped = [&detail](const Problem& p) { detail = Why(p); };
  std::optional<Failure> failed = Guarded(nullptr, env, [&] {
    std::unique_ptr<InputFile> input = OpenInput(plan.in, env, s.input_path);
    ConvertEnd end = plan.run.write(*plan.entry->converter, *input, nullptr, options, records);
    result = end.result;
    return end.status;
  });
  if (failed) return report(*failed);
  switch (result) {
    case ConvertResult::kHeaderMismatch:
      return report.Detailed(MessageId::kHeaderMismatch, Utf8Note(utf8, s.input_path, ui), std::nullopt, detail);
    case ConvertResult::kConverted:
      return report.Detailed(MessageId::kCheckedSound, MessageValues::Count(records), std::nullopt, remark);
    case ConvertResult::kMalformedRecord: break;
  }
  return report(MessageId::kCheckedMalformed, MessageValues::Count(records, malformed));
}

}  // namespace miravel
