// miravel-convert: the conversion request of the Miravel dialog, run from
// the command line with the dialog's settings given as options.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/console.h"
#include "cli/run_date.h"
#include "request/messages.h"
#include "request/request.h"

namespace miravel {
namespace {

constexpr int kUsageError = 64;
constexpr char kUsage[] =
    "Usage: miravel-convert [--link=office|zdtran] [--type=schedule|anniversary|todo]\n"
    "                       [--mode=to-organizer|to-zaurus] [--pi3000] "
    "[--run-date=YYYY-MM-DD] [INPUT [OUTPUT]]\n"
    "       miravel-convert OPTIONS... --check INPUT\n"
    "       miravel-convert OPTIONS... --output-dir=DIR INPUT...\n"
    "Run 'miravel-convert --help' for more.\n";

constexpr char kFooter[] = R"(INPUT or OUTPUT "-" is standard input or standard output.

Exit codes:
  0  converted (or, with --check, every record sound)
  1  a setting is missing or contradictory
  2  the input could not be opened
  3  the output could not be opened
  4  the input's header line does not match
  5  a malformed record (with --check: any)
  6  the combination is not supported (ZDTRAN action lists)
  7  a read or write failure during the conversion
  64 usage error; no file is touched
With --output-dir the exit code is the highest of the files' codes.

Examples:
  miravel-convert --link=office --type=schedule --mode=to-organizer zaurus.csv org.csv
  miravel-convert --link=zdtran --type=schedule --mode=to-zaurus org.csv zdtran.csv
  miravel-convert --link=office --type=anniversary --mode=to-zaurus org.csv zaurus.csv
  miravel-convert --link=office --type=todo --mode=to-zaurus --pi3000 org.csv zaurus.csv
  miravel-convert --link=office --type=todo --mode=to-organizer --check zaurus.csv
  miravel-convert --link=office --type=schedule --mode=to-organizer --output-dir=out *.csv)";

int Usage(const std::string& error) {
  std::fprintf(stderr, "miravel-convert: %s\n%s", error.c_str(), kUsage);
  return kUsageError;
}

struct Settings {
  int link = -1, type = -1, mode = -1;
  bool pi3000 = false;
  RequestContext context;
  ConsoleFileSystem files;

  DialogFields Fields(const std::string& in, const std::string& out) const {
    return {mode, in, out, pi3000 ? 1 : 0};
  }
};

int ConvertOne(Settings& s, const std::string& in, const std::string& out) {
  ConsoleUi ui(s.Fields(in, out), s.link, s.type);
  return ExitCode(OnExecute(ui, s.context));
}

int Check(Settings& s, const std::string& in) {
  ConsoleUi ui(s.Fields(in, ""), s.link, s.type, {}, ConsoleUi::Stdout::kReport);
  return ExitCode(OnCheck(
      ui, [](const Problem& p) { std::printf("%s\n", ProblemLine(p).c_str()); }, s.context));
}

// Each input into `dir` under its own name, each through the whole
// request. An input that is also an output of this run, or a file that
// would be written twice, is refused as two names of one file.
int ConvertAll(Settings& s, const std::string& dir, const std::vector<std::string>& inputs) {
  std::vector<std::string> outputs;
  for (const std::string& in : inputs) {
    outputs.push_back((std::filesystem::path(dir) / std::filesystem::path(in).filename()).string());
  }
  int worst = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    bool clash = false;
    for (std::size_t j = 0; j < inputs.size() && !clash; ++j) {
      clash = (j != i && (s.files.SameFile(inputs[i], outputs[j]) ||
                          s.files.SameFile(inputs[j], outputs[i]))) ||
              (j < i && (outputs[j] == outputs[i] || s.files.SameFile(inputs[j], inputs[i])));
    }
    ConsoleUi ui(s.Fields(inputs[i], outputs[i]), s.link, s.type, inputs[i] + ": ");
    int code = clash ? (ui.ShowMessage(messages::SamePaths()), ExitCode(Outcome::kCheckFailed))
                     : ExitCode(OnExecute(ui, s.context));
    worst = std::max(worst, code);
  }
  return worst;
}

int Main(int argc, char** argv) {
  // A reader that goes away is a write failure to report, not a signal.
  std::signal(SIGPIPE, SIG_IGN);

  CLI::App app{"Converts schedules, anniversaries and action lists between the "
               "Zaurus link software's CSV and Organizer 97's CSV.",
               "miravel-convert"};
  app.set_version_flag("--version", "miravel-convert 1.5");
  app.footer(kFooter);

  Settings s;
  s.context.files = &s.files;
  std::string run_date_text, output_dir;
  bool check = false;
  std::vector<std::string> paths;
  const std::map<std::string, int> links{{"office", 0}, {"zdtran", 1}};
  const std::map<std::string, int> types{{"schedule", 0}, {"anniversary", 1}, {"todo", 2}};
  const std::map<std::string, int> modes{{"to-organizer", 0}, {"to-zaurus", 1}};
  app.add_option("--link", s.link, "link software: office (0) or zdtran (1)")
      ->transform(CLI::CheckedTransformer(links))
      ->option_text("office|zdtran|0|1");
  app.add_option("--type", s.type, "data type: schedule (0), anniversary (1) or todo (2)")
      ->transform(CLI::CheckedTransformer(types))
      ->option_text("schedule|anniversary|todo|0|1|2");
  app.add_option("--mode", s.mode, "direction: to-organizer (0) or to-zaurus (1)")
      ->transform(CLI::CheckedTransformer(modes))
      ->option_text("to-organizer|to-zaurus|0|1");
  app.add_flag("--pi3000", s.pi3000, "the Zaurus is a PI-3000: action lists get no due date");
  app.add_option("--run-date", run_date_text, "date for undated action-list items (default: today)")
      ->option_text("YYYY-MM-DD")
      ->check([](const std::string& v) {
        return ParseRunDate(v) ? std::string() : "not a date of the form YYYY-MM-DD: " + v;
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

  if (argc <= 1) {
    std::fprintf(stderr, "%s", kUsage);
    return kUsageError;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    return Usage(e.what());
  }

  if (auto fixed = ParseRunDate(run_date_text)) {
    s.context.run_date = [date = *fixed] { return date; };
  }
  if (check) {
    if (paths.size() > 1) return Usage("--check takes one INPUT and no OUTPUT");
    return Check(s, paths.empty() ? "" : paths[0]);
  }
  if (!output_dir.empty()) {
    if (paths.empty()) return Usage("--output-dir needs at least one INPUT");
    for (const std::string& in : paths) {
      if (in == "-") return Usage("--output-dir cannot name an output for standard input");
    }
    return ConvertAll(s, output_dir, paths);
  }
  if (paths.size() > 2) return Usage("more than two paths: INPUT and OUTPUT");
  paths.resize(2);
  return ConvertOne(s, paths[0], paths[1]);
}

}  // namespace
}  // namespace miravel

int main(int argc, char** argv) { return miravel::Main(argc, argv); }
