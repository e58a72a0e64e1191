// miravel-convert: the conversion request of the Miravel dialog, run from
// the command line with the dialog's settings given as options.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "cli/batch.h"
#include "cli/console.h"
#include "convert/file.h"
#include "cli/run_date.h"
#include "request/outcomes.h"
#include "request/request.h"
#include "miravel_version.h"

namespace miravel {
namespace {

constexpr char kUsage[] =
    "Usage: miravel-convert [--link=office|zdtran] [--type=schedule|anniversary|todo]\n"
    "                       [--mode=to-organizer|to-zaurus] [--pi3000] "
    "[--run-date=YYYY-MM-DD]\n"
    "                       [--format=csv|ics] [INPUT [OUTPUT]]\n"
    "       miravel-convert OPTIONS... --check INPUT\n"
    "       miravel-convert OPTIONS... --output-dir=DIR INPUT...\n"
    "Run 'miravel-convert --help' for more.\n";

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

int Usage(const std::string& error) {
  std::fprintf(stderr, "miravel-convert: %s\n%s", error.c_str(), kUsage);
  return ExitCode(Outcome::kUsageError);
}

// An option's words, each with the number it stands for; the numbers are
// taken as they are where `numbers` says so. What is neither is refused in
// plain words: "takes office, zdtran, 0 or 1, not foo".
CLI::Validator Choices(const std::vector<std::pair<std::string, int>>& words, bool numbers) {
  std::vector<std::string> allowed;
  for (const auto& [word, number] : words) allowed.push_back(word);
  if (numbers) {
    for (const auto& [word, number] : words) allowed.push_back(std::to_string(number));
  }
  std::string list;
  for (std::size_t i = 0; i < allowed.size(); ++i) {
    list += (i == 0 ? "" : i + 1 == allowed.size() ? " or " : ", ") + allowed[i];
  }
  return CLI::Validator(
      [words, numbers, list](std::string& value) -> std::string {
        for (const auto& [word, number] : words) {
          if (value == word) {
            value = std::to_string(number);
            return {};
          }
        }
        for (const auto& [word, number] : words) {
          if (numbers && value == std::to_string(number)) return {};
        }
        return "takes " + list + ", not " + value;
      },
      "");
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
    what = "--check and --output-dir cannot go together";
  } else if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
    std::size_t colon = what.find(": ");
    what = "no such option, or one path too many: " +
           (colon == std::string::npos ? what : what.substr(colon + 2));
  }
  return what;
}

// What the options set: the request's settings but for the paths, and
// the files as the command line names them.
struct Options {
  Settings settings;
  ConsoleEnv env{DefaultEnv()};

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
  bool into_stdout = out == "-" || (id && id == env.IdentifyStandard(Access::kWrite));
  return into_stdout ? ConsoleUi::Result::kOnStderr : ConsoleUi::Result::kOnStdout;
}

int ConvertOne(Options& o, const std::string& in, const std::string& out) {
  ConsoleUi ui(o.env, {}, ResultFor(o.env, out));
  return ExitCode(OnExecute(o.For(in, out), ui, o.env), ui, o.env);
}

int Check(Options& o, const std::string& in) {
  ConsoleUi ui(o.env, {}, ConsoleUi::Result::kTitled);
  auto report = [&](const Problem& p) {
    Status written = o.env.WriteText(Stream::kOutput, ProblemLine(p, o.env) + "\n");
    if (!written.ok()) throw FileError(FileError::Op::kWrite, kStandardOutputName, written);
  };
  return ExitCode(OnCheck(o.For(in, ""), ui, report, o.env), ui, o.env);
}

// Each input into `dir` under its own name, each through the whole
// request, carrying on past a failed file but not past an interruption.
int ConvertAll(Options& o, const std::string& dir, const std::vector<std::string>& inputs) {
  // A folder that is not there yet is made; one that cannot be made is
  // each output's open failure.
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);
  // An iCalendar export is named after its input, with .ics for its suffix.
  bool calendar = o.settings.output_as == Settings::Output::kCalendar;
  std::vector<std::string> outputs;
  for (const std::string& in : inputs) {
    std::filesystem::path name = std::filesystem::path(in).filename();
    if (calendar) name.replace_extension(".ics");
    outputs.push_back((std::filesystem::path(dir) / name).string());
  }
  std::vector<bool> clashes = Clashes(o.env, inputs, outputs);
  int worst = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    ConsoleUi ui(o.env, inputs[i] + ": ", ResultFor(o.env, outputs[i]));
    if (clashes[i]) {
      ui.ShowMessage(MakeMessage(MessageId::kSamePaths));
      worst = std::max(worst, ExitCode(RequestResult{Outcome::kCheckFailed, {}}, ui, o.env));
      continue;
    }
    RequestResult result = OnExecute(o.For(inputs[i], outputs[i]), ui, o.env);
    if (result.outcome == Outcome::kInterrupted) return ExitCode(result, ui, o.env);
    worst = std::max(worst, ExitCode(result, ui, o.env));
  }
  return worst;
}

int Main(int argc, char** argv) {
  Options o;
  o.env.KeepStandardStreams();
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
  app.add_option("--link", s.link_soft, "link software: office (0) or zdtran (1)")
      ->transform(Choices({{"office", 0}, {"zdtran", 1}}, true))
      ->option_text("office|zdtran|0|1");
  app.add_option("--type", s.data_type, "data type: schedule (0), anniversary (1) or todo (2)")
      ->transform(Choices({{"schedule", 0}, {"anniversary", 1}, {"todo", 2}}, true))
      ->option_text("schedule|anniversary|todo|0|1|2");
  app.add_option("--mode", s.mode, "direction: to-organizer (0) or to-zaurus (1)")
      ->transform(Choices({{"to-organizer", 0}, {"to-zaurus", 1}}, true))
      ->option_text("to-organizer|to-zaurus|0|1");
  app.add_flag("--pi3000", s.pi3000, "the Zaurus is a PI-3000: action lists get no due date");
  app.add_option("--format", s.output_as,
                 "write the output as csv (a conversion) or ics (an iCalendar export); "
                 "by default ics for an OUTPUT that ends in .ics, else csv")
      ->transform(Choices({{"csv", static_cast<int>(Settings::Output::kCsv)},
                           {"ics", static_cast<int>(Settings::Output::kCalendar)}},
                          false))
      ->option_text("csv|ics");
  app.add_option("--run-date", run_date_text, "date for undated action-list items (default: today)")
      ->option_text("YYYY-MM-DD")
      ->check([](const std::string& v) {
        return ParseRunDate(v) ? std::string() : "takes a real date written YYYY-MM-DD, not " + v;
      });
  auto* check_flag = app.add_flag(
      "--check", check,
      "write nothing; list every malformed record of INPUT, tab-separated: "
      "LINE RECORD EXPECTED FOUND TEXT");
  auto* dir_option = app.add_option("--output-dir", output_dir,
                                     "convert each INPUT into DIR under its own name")
                         ->option_text("DIR");
  check_flag->excludes(dir_option);
  app.add_option("INPUT OUTPUT", paths, "file to convert, and file to write (created or emptied)")
      ->option_text(" ");

  std::vector<std::string> args = o.env.Arguments(argc, argv);
  if (args.size() <= 1) {
    std::fprintf(stderr, "%s", kUsage);
    return ExitCode(Outcome::kUsageError);
  }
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
    DefaultEnv().WriteText(Stream::kError, m.title + ": " + m.text + "\n");
    return ExitCode(m.outcome);
  } catch (const std::exception& e) {
    Message m = MakeMessage(MessageId::kUnexpected, MessageValues::Path({}, e.what()));
    DefaultEnv().WriteText(Stream::kError, m.title + ": " + m.text + "\n");
    return ExitCode(m.outcome);
  }
}
