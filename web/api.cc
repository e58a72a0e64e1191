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
// browser's today); progress, when given, is called (read, size) as the
// input is read. The files live in memory for one call only.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <new>
#include <span>
#include <string>

#include "cli/run_date.h"
#include "convert/converters.h"
#include "miravel_version.h"
#include "platform/env_web.h"
#include "request/request.h"

namespace miravel {
namespace {

using emscripten::val;

// A choice of the dialog: the number the request takes, the word the page
// (and the command line) knows it by, and the dialog's text for it.
struct Choice {
  int value;
  const char* key;
  const char* label;
};

constexpr Choice kLinks[] = {
    {static_cast<int>(LinkFormat::kOffice), "office", "ｵﾌｨｽﾃﾞforｻﾞｳﾙｽVer.2.0"},
    {static_cast<int>(LinkFormat::kZdtran), "zdtran", "ZDTARN"},
};
constexpr Choice kTypes[] = {
    {static_cast<int>(DataType::kSchedule), "schedule", "スケージュール・カレンダー"},
    {static_cast<int>(DataType::kAnniversary), "anniversary", "記念日"},
    {static_cast<int>(DataType::kActionList), "todo", "アクションリスト・ToDo"},
};
constexpr Choice kModes[] = {
    {static_cast<int>(Direction::kToOrganizer), "to-organizer", "ザウルス→オーガナイザー97"},
    {static_cast<int>(Direction::kToZaurus), "to-zaurus", "オーガナイザー97→ザウルス"},
};
constexpr Choice kFormats[] = {
    {static_cast<int>(Settings::Output::kCsv), "csv", "CSV"},
    {static_cast<int>(Settings::Output::kCalendar), "ics", "iCalendar (.ics)"},
};

[[noreturn]] void Refuse(const std::string& what) {
  val::global("TypeError").new_(val("miravel: " + what)).throw_();
}

val ChoiceList(std::span<const Choice> choices) {
  val list = val::array();
  for (const Choice& c : choices) {
    val item = val::object();
    item.set("key", std::string(c.key));
    item.set("label", std::string(c.label));
    list.call<void>("push", item);
  }
  return list;
}

// The choice `settings[name]` names; -1 when none is made.
int Chosen(const val& settings, const char* name, std::span<const Choice> choices) {
  val v = settings[name];
  if (v.isUndefined() || v.isNull() || (v.isString() && v.as<std::string>().empty())) return -1;
  std::string key = v.isString() ? v.as<std::string>() : "";
  for (const Choice& c : choices) {
    if (key == c.key) return c.value;
  }
  std::string words;
  for (const Choice& c : choices) words += std::string(words.empty() ? "" : ", ") + c.key;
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
// what it was converted into, or .ics for an iCalendar export.
std::string OutputName(const std::string& input, const Settings& s) {
  if (input.empty()) return {};
  std::string stem = input;
  std::size_t dot = stem.rfind('.');
  if (dot != std::string::npos && dot > 0 && stem.find('/', dot) == std::string::npos) {
    stem.erase(dot);
  }
  if (s.output_as == Settings::Output::kCalendar) return stem + ".ics";
  const char* into = s.mode == static_cast<int>(Direction::kToOrganizer) ? "-organizer97"
                     : s.link_soft == static_cast<int>(LinkFormat::kZdtran) ? "-zdtran"
                                                                             : "-zaurus";
  return stem + into + ".csv";
}

// The run date the page chose, in place of the browser's today.
class PageEnv : public EnvWrapper {
 public:
  PageEnv(Env& target, std::optional<CalendarDate> run_date)
      : EnvWrapper(target), run_date_(run_date) {}
  CalendarDate LocalDate() override { return run_date_ ? *run_date_ : target().LocalDate(); }

 private:
  std::optional<CalendarDate> run_date_;
};

// The one message of a request, kept for the page to show.
class PageUi : public RequestUi {
 public:
  void ShowMessage(const Message& message) override { message_ = message; }
  void AfterHeaderMismatch() override { clear_input_ = true; }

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
  Message message_;
  bool clear_input_ = false;
};

struct Request {
  Settings settings;
  PageEnv env;
};

Request Prepare(const val& js, std::string input) {
  Settings s;
  s.link_soft = Chosen(js, "link", kLinks);
  s.data_type = Chosen(js, "type", kTypes);
  s.mode = Chosen(js, "mode", kModes);
  s.pi3000 = js["pi3000"].isTrue();
  int format = Chosen(js, "format", kFormats);
  s.output_as = format < 0 ? Settings::Output::kCsv : static_cast<Settings::Output>(format);
  s.input_path = Text(js, "inputName");
  std::optional<CalendarDate> run_date = RunDate(js);
  ClearMemoryFiles();
  val progress = js["progress"];
  ReadProgress told;
  if (progress.typeOf().as<std::string>() == "function") {
    told = [progress](std::size_t read, std::size_t size) {
      progress(static_cast<double>(read), static_cast<double>(size));
    };
  }
  if (!s.input_path.empty()) PutMemoryFile(s.input_path, std::move(input), std::move(told));
  return {s, PageEnv(DefaultEnv(), run_date)};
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
  PageUi ui;
  RequestResult result = Guarded(ui, [&] { return OnExecute(r.settings, ui, r.env); });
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
  std::size_t n = 0;
  while (n < line.size() && n < kShownBytes) {
    auto b = static_cast<unsigned char>(line[n]);
    bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    if (lead && n + 1 >= kShownBytes) break;
    n += lead && n + 1 < line.size() ? 2 : 1;
  }
  return line.substr(0, n);
}

val CheckBytes(val js, std::string input) {
  Request r = Prepare(js, std::move(input));
  PageUi ui;
  val report = val::array();
  int listed = 0;
  double more = 0;
  auto problem = [&](const Problem& p) {
    if (listed == kReported) {
      ++more;
      return;
    }
    val item = val::object();
    item.set("line", static_cast<double>(p.line));
    item.set("record", static_cast<double>(p.record));
    item.set("expected", p.expected_commas);
    item.set("found", p.found_commas);
    item.set("text", r.env.DecodeCp932(Shown(p.text)));
    report.call<void>("push", item);
    ++listed;
  };
  RequestResult result = Guarded(ui, [&] { return OnCheck(r.settings, ui, problem, r.env); });
  val out = ui.Result(result);
  out.set("report", report);
  out.set("more", more);
  ClearMemoryFiles();
  return out;
}

val Choices() {
  val out = val::object();
  out.set("links", ChoiceList(kLinks));
  out.set("types", ChoiceList(kTypes));
  out.set("modes", ChoiceList(kModes));
  out.set("formats", ChoiceList(kFormats));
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
  return out;
}

EMSCRIPTEN_BINDINGS(miravel) {
  emscripten::function("choices", &Choices);
  emscripten::function("convert", &ConvertBytes);
  emscripten::function("check", &CheckBytes);
}

}  // namespace
}  // namespace miravel
