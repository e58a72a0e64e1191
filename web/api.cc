// The conversion request as a WebAssembly module's JavaScript API, for the
// page's worker:
//   choices()                          the dialog's lists and labels
//   convert(settings, bytes)           {exitCode, title, text, flags, beep,
//                                       clearInput, records, outputName, outputBytes}
//   check(settings, bytes)             {exitCode, title, text, flags, beep,
//                                       clearInput, report, more}
// settings: {link, type, mode, pi3000, runDate, format, inputName, progress},
// the first four and format in miravel-convert's words; a choice left out
// is one not made, as in the dialog. runDate is YYYY-MM-DD (default: the
// browser's today); progress, when given, is called (records, bytes,
// percent) as the input is read, with the dialogs' texts for the records
// so far and the bytes read of the input's size. The files live in memory for one call only. The choices,
// their words and labels, and the output kinds come from the converter
// table and the output registry.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <memory>
#include <new>
#include <span>
#include <string>

#include "convert/choices.h"
#include "convert/cp932.h"
#include "convert/formats.h"
#include "convert/view.h"
#include "miravel_version.h"
#include "platform/env_web.h"
#include "request/outputs.h"
#include "request/progress_text.h"
#include "request/request.h"
#include "request/run_date.h"

namespace miravel {
namespace {

using emscripten::val;

[[noreturn]] void Refuse(const std::string& what) {
  val::global("TypeError").new_(val("miravel: " + what)).throw_();
}

template <class Value>
val ChoiceList() {
  val list = val::array();
  for (const Choice<Value>& c : Choices(Value{})) {
    val item = val::object();
    item.set("key", std::string(c.word));
    item.set("label", std::string(c.label));
    list.call<void>("push", item);
  }
  return list;
}

val OutputList() {
  val list = val::array();
  for (const OutputEntry& e : Outputs()) {
    val item = val::object();
    item.set("key", std::string(e.word));
    item.set("label", std::string(e.label));
    list.call<void>("push", item);
  }
  return list;
}

// The word `settings[name]` holds; none when no choice is made.
std::optional<std::string> Word(const val& settings, const char* name) {
  val v = settings[name];
  if (v.isUndefined() || v.isNull() || (v.isString() && v.as<std::string>().empty())) return std::nullopt;
  if (!v.isString()) Refuse(std::string(name) + " takes a word");
  return v.as<std::string>();
}

// The choice `settings[name]` names; none when none is made.
template <class Value>
std::optional<Value> Chosen(const val& settings, const char* name) {
  std::optional<std::string> word = Word(settings, name);
  if (!word) return std::nullopt;
  if (std::optional<Value> value = ChoiceNamed<Value>(*word)) return value;
  std::string words;
  for (const Choice<Value>& c : Choices(Value{})) words += (words.empty() ? "" : ", ") + std::string(c.word);
  Refuse(std::string(name) + " takes " + words);
}

std::string Text(const val& settings, const char* name) {
  val v = settings[name];
  return v.isString() ? v.as<std::string>() : std::string();
}

std::optional<CalendarDate> RunDate(const val& settings) {
  std::string text = Text(settings, "runDate");
  if (text.empty()) return std::nullopt;
  std::optional<CalendarDate> date = ParseRunDate(text);
  if (!date) Refuse("runDate takes a real date written YYYY-MM-DD, not " + text);
  return date;
}

// The output is named after the input: its name without the suffix, then
// what a conversion made of it (a calendar needs no word for that), and
// the suffix of the output's kind.
std::string OutputName(const std::string& input, const Settings& s) {
  if (input.empty()) return {};
  std::string stem = input;
  std::size_t dot = stem.rfind('.');
  if (dot != std::string::npos && dot > 0 && stem.find('/', dot) == std::string::npos) {
    stem.erase(dot);
  }
  const OutputEntry* kind = Outputs().For(s.output_kind, "");
  if (kind == nullptr) return {};
  if (kind->kind == OutputKind::kCsv) {
    stem += s.direction == Direction::kToOrganizer ? "-organizer97"
            : s.link == LinkFormat::kZdtran        ? "-zdtran"
                                                   : "-zaurus";
  }
  return stem + std::string(kind->suffix);
}

// The one message of a request, kept for the page to show, and its
// progress, told to the page as it goes.
class PageUi : public RequestUi {
 public:
  explicit PageUi(val progress) : progress_(std::move(progress)) {}
  void ShowMessage(const Message& message) override { message_ = message; }
  Front front() const override { return Front::kPage; }
  void AfterHeaderMismatch() override { clear_input_ = true; }
  void ShowProgress(const Progress& p) override {
    if (progress_.typeOf().as<std::string>() != "function") return;
    ProgressText text = DescribeProgress(p);
    progress_(text.records, text.bytes, text.percent);
  }

  val Result(const RequestResult& result) const {
    val out = val::object();
    out.set("exitCode", result.exit_code());
    out.set("title", message_.title);
    out.set("text", message_.text);
    out.set("flags", message_.flags);
    out.set("beep", message_.beep);
    out.set("clearInput", clear_input_);
    out.set("records", result.records ? val(static_cast<double>(*result.records)) : val::null());
    return out;
  }

 private:
  val progress_;
  Message message_;
  bool clear_input_ = false;
};

struct Request {
  Settings settings;
  RunDateEnv env;  // the run date the page chose, in place of the browser's today
};

Request Prepare(const val& js, std::string input) {
  Settings s;
  s.link = Chosen<LinkFormat>(js, "link");
  s.data_type = Chosen<DataType>(js, "type");
  s.direction = Chosen<Direction>(js, "mode");
  s.pi3000 = js["pi3000"].isTrue();
  s.output_kind = OutputKind::kCsv;
  if (std::optional<std::string> format = Word(js, "format")) {
    const OutputEntry* kind = Outputs().Named(*format);
    if (kind == nullptr) {
      std::span<const OutputEntry> kinds = Outputs();
      std::string words;
      for (std::size_t i = 0; i < kinds.size(); ++i) {
        words += (i == 0 ? "" : i + 1 == kinds.size() ? " or " : ", ") + std::string(kinds[i].word);
      }
      Refuse("format takes " + words);
    }
    s.output_kind = kind->kind;
  }
  s.input_path = Text(js, "inputName");
  std::optional<CalendarDate> run_date = RunDate(js);
  ClearMemoryFiles();
  if (!s.input_path.empty()) PutMemoryFile(s.input_path, std::move(input));
  return {s, RunDateEnv(DefaultEnv(), run_date)};
}

// What escapes the request is one message, as miravel-convert gives it.
template <typename Run>
RequestResult Guarded(PageUi& ui, Run run) {
  try {
    return run();
  } catch (const std::bad_alloc&) {
    ui.ShowMessage(MakeMessage(MessageId::kNoMemory));
  } catch (const std::exception& e) {
    ui.ShowMessage(MakeMessage(MessageId::kUnexpected, MessageValues::Path({}, e.what())));
  }
  return {Outcome::kFileFailure, {}};
}

val Bytes(const std::string& bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  return val::global("Uint8Array").new_(emscripten::typed_memory_view(bytes.size(), data));
}

val ConvertBytes(val js, std::string input) {
  Request r = Prepare(js, std::move(input));
  r.settings.output_path = OutputName(r.settings.input_path, r.settings);
  PageUi ui(js["progress"]);
  RequestResult result = Guarded(ui, [&] { return RunRequest(r.settings, ui, r.env); });
  val out = ui.Result(result);
  out.set("outputName", r.settings.output_path);
  // Only what a finished or a stopped conversion wrote is worth having.
  std::optional<std::string> written = TakeMemoryFile(r.settings.output_path);
  bool kept = result.outcome == Outcome::kConverted || result.outcome == Outcome::kMalformedRecord;
  out.set("outputBytes", written && kept ? Bytes(*written) : val::null());
  ClearMemoryFiles();
  return out;
}

// The first malformed records, as many as a page can list.
constexpr int kReported = 1000;
constexpr std::size_t kShownBytes = 200;

// The start of a record as the page shows it: no line end, and no
// character cut in two.
std::string_view Shown(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line.substr(0, Cp932Prefix(line, kShownBytes));
}

val CheckBytes(val js, std::string input) {
  Request r = Prepare(js, std::move(input));
  PageUi ui(js["progress"]);
  val report = val::array();
  int listed = 0;
  double more = 0;
  auto problem = [&](const Problem& p) {
    if (listed == kReported) {
      ++more;
      return Status();
    }
    val item = val::object();
    item.set("line", static_cast<double>(p.line));
    item.set("record", static_cast<double>(p.record));
    item.set("expected", p.expected_commas);
    item.set("found", p.found_commas);
    item.set("text", DecodeCp932(Shown(p.text)));
    report.call<void>("push", item);
    ++listed;
    return Status();
  };
  RequestResult result = Guarded(ui, [&] { return CheckInput(r.settings, ui, problem, r.env); });
  val out = ui.Result(result);
  out.set("report", report);
  out.set("more", more);
  ClearMemoryFiles();
  return out;
}

// The start of a file as the page shows it under the file chooser.
constexpr std::size_t kPreviewRows = 1000;

val PreviewOf(val js, std::string input) {
  Request r = Prepare(js, std::move(input));
  val out = val::object();
  std::string why;
  const Format* format = ViewedFormat(r.settings, &why);
  if (format == nullptr) {
    out.set("message", why);
    ClearMemoryFiles();
    return out;
  }
  std::unique_ptr<File> file;
  Status opened = r.env.Open(r.settings.input_path, Access::kRead, &file);
  if (!opened.ok()) {
    out.set("message", MakeMessage(MessageId::kInputOpenFailed, MessageValues::Path(r.settings.input_path)).text);
    ClearMemoryFiles();
    return out;
  }
  FileView view = ViewOf(*format, std::move(file), kPreviewRows);
  val columns = val::array();
  for (const Column& c : format->columns) columns.call<void>("push", std::string(c.name));
  val rows = val::array();
  for (const RecordRow& row : view.rows) {
    val item = val::object();
    item.set("line", static_cast<double>(row.line));
    val cells = val::array();
    for (const std::string& cell : row.cells) cells.call<void>("push", cell);
    item.set("cells", cells);
    item.set("malformed", row.malformed);
    item.set("reason", row.reason);
    rows.call<void>("push", item);
  }
  out.set("columns", columns);
  out.set("rows", rows);
  out.set("count", static_cast<double>(view.count));
  out.set("firstProblem", view.first_problem ? val(static_cast<double>(*view.first_problem)) : val::null());
  if (!view.failure.empty()) {
    out.set("message",
            MakeMessage(MessageId::kReadFailure, MessageValues::Path(r.settings.input_path, view.failure)).text);
  } else if (!view.header_matched) {
    out.set("message", MakeMessage(MessageId::kHeaderMismatch).text);
  }
  ClearMemoryFiles();
  return out;
}

// What escapes the preview is its message, as what escapes a conversion
// is: the page, not the browser, has failed.
val PreviewBytes(val js, std::string input) {
  std::string failed;
  try {
    return PreviewOf(std::move(js), std::move(input));
  } catch (const std::bad_alloc&) {
    failed = MakeMessage(MessageId::kNoMemory).text;
  } catch (const std::exception& e) {
    failed = MakeMessage(MessageId::kUnexpected, MessageValues::Path({}, e.what())).text;
  }
  ClearMemoryFiles();
  val out = val::object();
  out.set("message", failed);
  return out;
}

val Choices() {
  val out = val::object();
  out.set("links", ChoiceList<LinkFormat>());
  out.set("types", ChoiceList<DataType>());
  out.set("modes", ChoiceList<Direction>());
  out.set("formats", OutputList());
  val labels = val::object();
  labels.set("title", std::string("Miravel"));
  labels.set("link", std::string("ﾘﾝｸｿﾌﾄ"));
  labels.set("type", std::string("ﾃﾞｰﾀﾀｲﾌﾟ"));
  labels.set("mode", std::string("変換モード"));
  labels.set("pi3000", std::string("PI-3000"));
  labels.set("input", std::string("入力"));
  labels.set("output", std::string("出力"));
  labels.set("execute", std::string("実行"));
  out.set("labels", labels);
  // What the page shows when the user stops a conversion.
  Message stopped = MakeMessage(MessageId::kInterrupted);
  val interrupted = val::object();
  interrupted.set("title", stopped.title);
  interrupted.set("text", stopped.text);
  out.set("interrupted", interrupted);
  out.set("version", std::string(MIRAVEL_VERSION));
  // How far a run has come before it has read anything.
  ProgressText none = DescribeProgress(std::nullopt);
  val progress = val::object();
  progress.set("records", none.records);
  progress.set("bytes", none.bytes);
  out.set("progress", progress);
  // The About box's lines, as one.
  out.set("about", std::string("Miravel Version " MIRAVEL_VERSION " · " MIRAVEL_WHAT " · " MIRAVEL_LICENCE
                               " · " MIRAVEL_COPYRIGHT));
  return out;
}

EMSCRIPTEN_BINDINGS(miravel) {
  emscripten::function("choices", &Choices);
  emscripten::function("convert", &ConvertBytes);
  emscripten::function("check", &CheckBytes);
  emscripten::function("preview", &PreviewBytes);
}

}  // namespace
}  // namespace miravel
