// miravel-convert: the conversion request of the Miravel dialog, run from
// the command line with the dialog's settings given as options.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "cli/batch.h"
#include "cli/progress_line.h"
#include "cli/choice_options.h"
#include "cli/console.h"
#include "request/run_date.h"
#include "miravel_version.h"
#include "request/outcomes.h"
#include "request/outputs.h"
#include "request/request.h"

namespace miravel {
namespace {

// The forms of the command, with the values each choice takes.
std::string UsageText() {
  std::vector<std::string> parts;
  for (const ChoiceOption& choice : ChoiceOptions()) {
    // The words alone: the numbers are taken too, but not shown here.
    std::string words;
    for (const ChoiceWord& w : choice.words) words += (words.empty() ? "" : "|") + w.word;
    parts.push_back("[" + choice.name + "=" + words + "]");
  }
  parts.insert(parts.begin() + 3, {"[--pi3000]", "[--run-date=YYYY-MM-DD]"});
  parts.insert(parts.end(), {"[--time-zone=ZONE]", "[--from=YYYY-MM-DD]", "[--to=YYYY-MM-DD]"});
  parts.push_back("[INPUT [OUTPUT]]");
  const std::string lead = "Usage: miravel-convert ", indent(lead.size(), ' ');
  std::string usage = lead, line;
  for (const std::string& part : parts) {
    if (!line.empty() && lead.size() + line.size() + 1 + part.size() > 90) {
      usage += line + "\n" + indent;
      line.clear();
    }
    line += (line.empty() ? "" : " ") + part;
  }
  return usage + line + "\n" +
         "       miravel-convert OPTIONS... --check INPUT\n"
         "       miravel-convert OPTIONS... --output-dir=DIR INPUT...\n"
         "Run 'miravel-convert --help' for more.\n";
}

constexpr char kExamples[] = R"(
Examples:
  miravel-convert --link=office --type=schedule --mode=to-organizer zaurus.csv org.csv
  miravel-convert --link=zdtran --type=schedule --mode=to-zaurus org.csv zdtran.csv
  miravel-convert --link=office --type=anniversary --mode=to-zaurus org.csv zaurus.csv
  miravel-convert --link=office --type=todo --mode=to-zaurus --pi3000 org.csv zaurus.csv
  miravel-convert --link=office --type=todo --mode=to-organizer --check zaurus.csv
  miravel-convert --link=office --type=schedule --mode=to-organizer --output-dir=out *.csv)";

// The help's closing part, with the exit codes from the outcome table.
std::string Footer() {
  std::string footer = "INPUT or OUTPUT \"-\" is standard input or standard output.\n\nExit codes:\n";
  for (const OutcomeRow& row : OutcomeTable()) {
    std::string code = ExitCodeText(row);
    footer += "  " + code + std::string(code.size() < 6 ? 6 - code.size() : 1, ' ') +
              std::string(row.meaning) + "\n";
  }
  return footer + "With --output-dir the exit code is the highest of the files' codes.\n" + kExamples;
}

// An option's value is shown with its control bytes escaped, as a file
// name is: none reaches the terminal as a command.
int Usage(const std::string& error) {
  std::fprintf(stderr, "miravel-convert: %s\n%s", WithControlsShown(error).c_str(), UsageText().c_str());
  return ExitCode(Outcome::kUsageError);
}

// The values an option takes, in plain words: "office, zdtran, 0 or 1".
std::string ValuesList(const ChoiceOption& option) {
  std::vector<std::string> values = Values(option);
  std::string list;
  for (std::size_t i = 0; i < values.size(); ++i) {
    list += (i == 0 ? "" : i + 1 == values.size() ? " or " : ", ") + values[i];
  }
  return list;
}

// CLI11's words for what it refuses, as plain ones that name the option.
std::string Plain(const CLI::ParseError& e) {
  std::string what = e.what();
  if (dynamic_cast<const CLI::ValidationError*>(&e) != nullptr) {
    std::size_t colon = what.find(": ");
    if (colon != std::string::npos) what.replace(colon, 2, " ");
  } else if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
    what = what.substr(0, what.find(':')) + " needs a value";
  } else if (dynamic_cast<const CLI::ExcludesError*>(&e) != nullptr) {
    std::size_t excludes = what.find(" excludes ");
    if (excludes != std::string::npos) {
      what = what.substr(0, excludes) + " and " + what.substr(excludes + 10) + " cannot go together";
    }
  } else if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
    std::size_t colon = what.find(": ");
    what = "no such option, or one path too many: " +
           (colon == std::string::npos ? what : what.substr(colon + 2));
  }
  return what;
}

// What CLI11 would take wrongly, in plain words: an option given twice,
// or "--opt=" with nothing after it (it would take the next argument).
std::optional<std::string> Misgiven(const std::vector<std::string>& args) {
  std::set<std::string> seen;
  for (std::size_t i = 1; i < args.size() && args[i] != "--"; ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0 || arg.size() == 2) continue;
    std::size_t equals = arg.find('=');
    std::string name = arg.substr(0, equals);
    if (equals != std::string::npos && equals + 1 == arg.size()) return name + " has an empty value";
    if (!seen.insert(name).second) return name + " is given twice";
  }
  return std::nullopt;
}

// The system's reasons for failures in Japanese, like every other text,
// for a user whose messages are Japanese.
void ReasonsInTheUsersLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    if (std::string_view(value).substr(0, 2) == "ja") GiveReasonsIn("ja_JP.UTF-8");
    return;
  }
}

// What the options set: the request's settings but for the paths, and
// the files as the command line names them.
struct Options {
  Settings settings;
  ConsoleEnv env{DefaultEnv(), DefaultConsole()};
  ProgressLine::When progress = ProgressLine::When::kOnATerminal;

  Settings For(const std::string& in, const std::string& out) const {
    Settings s = settings;
    s.input_path = in;
    s.output_path = out;
    return s;
  }
};

// Messages go to standard error when standard output is the output file,
// by name or by identity, so that none is written into it.
ConsoleUi::Result ResultFor(Env& env, const std::string& out) {
  std::optional<FileId> id = env.Identify(out, Access::kWrite);
  bool into_stdout = out == "-" || (id && id == DefaultConsole().IdentifyStandard(Access::kWrite));
  return into_stdout ? ConsoleUi::Result::kOnStderr : ConsoleUi::Result::kOnStdout;
}

int ConvertOne(Options& o, const std::string& in, const std::string& out) {
  ProgressLine progress(o.env.console(), o.progress);
  ConsoleUi ui(o.env.console(), {}, ResultFor(o.env, out), &progress);
  return ExitCode(RunRequest(o.For(in, out), ui, o.env), ui, o.env.console());
}

int Check(Options& o, const std::string& in) {
  ProgressLine progress(o.env.console(), o.progress);
  ReportLines lines(o.env.console());
  ConsoleUi ui(o.env.console(), {}, ConsoleUi::Result::kTitled, &progress, &lines);
  RequestResult result = CheckInput(o.For(in, ""), ui, [&](const Problem& p) { return lines.Add(p); }, o.env);
  ui.ReportWritten();
  return ExitCode(result, ui, o.env.console());
}

// A name as std::filesystem takes it, and back: names are UTF-8 here on
// every platform, where a narrow string is the system's code page to
// std::filesystem on Windows.
std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
std::string NameOf(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

// Each input into `dir` under its own name, each through the whole
// request, carrying on past a failed file but not past an interruption.
int ConvertAll(Options& o, const std::string& dir, const std::vector<std::string>& inputs) {
  // A folder that is not there yet is made; one that cannot be made is
  // each output's open failure.
  std::error_code ignored;
  std::filesystem::create_directories(PathOf(dir), ignored);
  // Each output is named after its input; where the kind chosen is not
  // the one that name asks for, with the kind's own suffix.
  std::vector<std::string> outputs;
  for (const std::string& in : inputs) {
    std::filesystem::path name = PathOf(in).filename();
    const OutputEntry* kind =
        OutputNamedAfter(o.settings.output_kind, *Inputs().For(o.settings.input_kind, in), NameOf(name));
    if (kind != nullptr && kind != &Outputs().ForName(NameOf(name))) name.replace_extension(kind->suffix);
    outputs.push_back(NameOf(PathOf(dir) / name));
  }
  std::vector<bool> clashes = Clashes(o.env, inputs, outputs);
  int worst = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    ProgressLine progress(o.env.console(), o.progress);
    ConsoleUi ui(o.env.console(), inputs[i] + ": ", ResultFor(o.env, outputs[i]), &progress);
    if (clashes[i]) {
      ui.ShowMessage(MakeMessage(MessageId::kSamePaths));
      worst = std::max(worst, ExitCode(RequestResult{Outcome::kCheckFailed, {}}, ui, o.env.console()));
      continue;
    }
    RequestResult result = RunRequest(o.For(inputs[i], outputs[i]), ui, o.env);
    if (result.outcome == Outcome::kInterrupted) return ExitCode(result, ui, o.env.console());
    worst = std::max(worst, ExitCode(result, ui, o.env.console()));
  }
  return worst;
}

int Main(int argc, char** argv) {
  Options o;
  o.env.console().KeepStandardStreams();
  ReasonsInTheUsersLanguage();
  o.env.CatchInterruptions();

  CLI::App app{"Converts schedules, anniversaries and action lists between the "
               "Zaurus link software's CSV and Organizer 97's CSV.",
               "miravel-convert"};
  app.set_version_flag("--version", "miravel-convert " MIRAVEL_VERSION);
  app.footer(Footer());

  Settings& s = o.settings;
  std::string run_date_text, output_dir;
  bool check = false;
  std::vector<std::string> paths;
  for (const ChoiceOption& choice : ChoiceOptions()) {
    app.add_option_function<std::string>(
           choice.name,
           [&s, &choice](const std::string& value) {
             if (!choice.set(s, value)) {
               throw CLI::ValidationError(choice.name,
                                          "takes " + ValuesList(choice) + ", not " + value);
             }
           },
           HelpText(choice))
        ->option_text(ValuesText(choice));
  }
  app.add_flag("--pi3000", s.pi3000, "the Zaurus is a PI-3000: action lists get no due date");
  app.add_option("--run-date", run_date_text, "date for undated action-list items (default: today)")
      ->option_text("YYYY-MM-DD")
      ->check([](const std::string& v) {
        return ParseRunDate(v) ? std::string() : "takes a real date written YYYY-MM-DD, not " + v;
      });
  // A calendar's time zone, and the days of its recurring events read.
  std::string from_text, to_text;
  app.add_option("--time-zone", s.calendar.time_zone,
                 "the time zone of an iCalendar's times (default: floating times in an export, "
                 "the system's zone in an import)")
      ->option_text("ZONE")
      ->check([](const std::string& v) {
        if (KnownTimeZone(v)) return std::string();
        // A build, or a copy, without the calendar's module knows no zone.
        const InputEntry* calendar = Inputs().Find(InputKind::kCalendar);
        if (calendar == nullptr || !calendar->built()) {
          return std::string("cannot be used: this miravel-convert has no iCalendar module, which knows the zones");
        }
        return "takes a time zone such as Asia/Tokyo, not " + v;
      });
  for (auto [name, text, what, fallback] : {std::tuple{"--from", &from_text, "first", "a year before the run date"},
                                  {"--to", &to_text, "last", "two years after the run date"}}) {
    app.add_option(name, *text,
                   std::string("the ") + what + " day of an imported iCalendar's recurring events (default: " +
                       fallback + ")")
        ->option_text("YYYY-MM-DD")
        ->check([](const std::string& v) {
          return ParseRunDate(v) ? std::string() : "takes a real date written YYYY-MM-DD, not " + v;
        });
  }
  auto* check_flag = app.add_flag(
      "--check", check,
      "write nothing; list every malformed record of INPUT (of an iCalendar INPUT, every record "
      "approximated), tab-separated: LINE RECORD EXPECTED FOUND TEXT");
  bool show_progress = false, hide_progress = false;
  auto* progress_flag = app.add_flag("--progress", show_progress,
                                     "show how far the work has come on standard error, always "
                                     "(by default only on a terminal, once it lasts a second)");
  app.add_flag("--no-progress", hide_progress, "never show how far the work has come")
      ->excludes(progress_flag);
  auto* dir_option = app.add_option("--output-dir", output_dir,
                                     "convert each INPUT into DIR under its own name")
                         ->option_text("DIR");
  check_flag->excludes(dir_option);
  app.add_option("INPUT OUTPUT", paths, "file to convert, and file to write (created or emptied)")
      ->option_text(" ");

  std::vector<std::string> args = o.env.console().Arguments(argc, argv);
  if (args.size() <= 1) {
    std::fprintf(stderr, "%s", UsageText().c_str());
    return ExitCode(Outcome::kUsageError);
  }
  if (std::optional<std::string> misgiven = Misgiven(args)) return Usage(*misgiven);
  // An argument that begins with / is a path, also on Windows.
  app.allow_windows_style_options(false);
  try {
    // CLI11 takes the arguments last first, without the program's name.
    std::vector<std::string> reversed(args.rbegin(), args.rend() - 1);
    app.parse(reversed);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    return Usage(Plain(e));
  }

  if (auto fixed = ParseRunDate(run_date_text)) o.env.FixRunDate(*fixed);
  if (show_progress) o.progress = ProgressLine::When::kAlways;
  if (hide_progress) o.progress = ProgressLine::When::kNever;
  s.calendar.from = ParseRunDate(from_text);
  s.calendar.to = ParseRunDate(to_text);
  if (s.calendar.from || s.calendar.to) {
    CalendarWindow window = WindowOf(s.calendar, o.env.LocalDate());
    auto text = [](CalendarDate d) {
      char t[16];
      std::snprintf(t, sizeof t, "%04d-%02d-%02d", d.year, d.month, d.day);
      return std::string(t);
    };
    if (std::tie(window.from.year, window.from.month, window.from.day) >
        std::tie(window.to.year, window.to.month, window.to.day)) {
      return Usage("--from " + text(window.from) + " is after --to " + text(window.to) +
                   (s.calendar.to ? "" : " (two years after the run date)") +
                   (s.calendar.from ? "" : " (a year before the run date)"));
    }
  }
  if (check) {
    if (paths.size() > 1) return Usage("--check takes one INPUT and no OUTPUT");
    return Check(o, paths.empty() ? "" : paths[0]);
  }
  if (!output_dir.empty()) {
    if (paths.empty()) return Usage("--output-dir needs at least one INPUT");
    for (const std::string& in : paths) {
      if (in == "-") return Usage("--output-dir cannot name an output for standard input");
    }
    return ConvertAll(o, output_dir, paths);
  }
  if (paths.size() > 2) return Usage("more than two paths: INPUT and OUTPUT");
  paths.resize(2);
  return ConvertOne(o, paths[0], paths[1]);
}

}  // namespace
}  // namespace miravel

// Whatever escapes is one message and a failure, never an abort.
int main(int argc, char** argv) {
  using namespace miravel;
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    Message m = MakeMessage(MessageId::kNoMemory);
    DefaultConsole().WriteText(Stream::kError, m.title + ": " + m.text + "\n");
    return ExitCode(m.outcome);
  } catch (const std::exception& e) {
    Message m = MakeMessage(MessageId::kUnexpected, MessageValues::Path({}, e.what()));
    DefaultConsole().WriteText(Stream::kError, m.title + ": " + m.text + "\n");
    return ExitCode(m.outcome);
  }
}
