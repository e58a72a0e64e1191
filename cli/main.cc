// miravel-convert: the conversion request of the Miravel dialog, run from
// the command line with the dialog's settings given as options.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "cli/run_date.h"
#include "request/request.h"

namespace miravel {
namespace {

constexpr int kUsageError = 64;
constexpr char kUsage[] =
    "Usage: miravel-convert [--link=office|zdtran] [--type=schedule|anniversary|todo]\n"
    "                       [--mode=to-organizer|to-zaurus] [--pi3000] "
    "[--run-date=YYYY-MM-DD] [INPUT [OUTPUT]]\n"
    "Run 'miravel-convert --help' for more.\n";

// Shows the request's messages on the console: the result of a conversion
// on stdout, every other message on stderr.
class ConsoleUi : public RequestUi {
 public:
  ConsoleUi(DialogFields fields, int link_soft, int data_type)
      : fields_(std::move(fields)), link_soft_(link_soft), data_type_(data_type) {}

  DialogFields ReadFields() override { return fields_; }
  void WriteFields(const DialogFields& fields) override { fields_ = fields; }
  int LinkSoftSelection() override { return link_soft_; }
  int DataTypeSelection() override { return data_type_; }
  void ShowMessage(const Message& m) override {
    if (m.outcome == Outcome::kConverted) {
      std::printf("%s\n", m.text.c_str());
    } else {
      std::fprintf(stderr, "%s: %s\n", m.title.c_str(), m.text.c_str());
    }
  }
  void FocusInputField() override {}

 private:
  DialogFields fields_;
  int link_soft_;
  int data_type_;
};

int ExitCode(Outcome outcome) {
  switch (outcome) {
    case Outcome::kConverted: return 0;
    case Outcome::kCheckFailed: return 1;
    case Outcome::kInputOpenFailed: return 2;
    case Outcome::kOutputOpenFailed: return 3;
    case Outcome::kHeaderMismatch: return 4;
    case Outcome::kMalformedRecord: return 5;
    case Outcome::kNotSupported: return 6;
    case Outcome::kFileFailure: return 7;
  }
  return 7;
}

constexpr char kFooter[] = R"(Exit codes:
  0  converted          4  header line does not match
  1  settings missing   5  malformed record
  2  input not opened   6  combination not supported
  3  output not opened  7  read or write failure
  64 usage error
Example:
  miravel-convert --link=office --type=schedule --mode=to-organizer zaurus.csv org97.csv)";

int Main(int argc, char** argv) {
  CLI::App app{"Converts schedules, anniversaries and action lists between the "
               "Zaurus link software's CSV and Organizer 97's CSV.",
               "miravel-convert"};
  app.set_version_flag("--version", "miravel-convert 1.5");
  app.footer(kFooter);

  int link = -1, type = -1, mode = -1;
  bool pi3000 = false;
  std::string run_date_text, input, output;
  const std::map<std::string, int> links{{"office", 0}, {"zdtran", 1}};
  const std::map<std::string, int> types{{"schedule", 0}, {"anniversary", 1}, {"todo", 2}};
  const std::map<std::string, int> modes{{"to-organizer", 0}, {"to-zaurus", 1}};
  app.add_option("--link", link, "link software: office (0) or zdtran (1)")
      ->transform(CLI::CheckedTransformer(links))
      ->option_text("office|zdtran|0|1");
  app.add_option("--type", type, "data type: schedule (0), anniversary (1) or todo (2)")
      ->transform(CLI::CheckedTransformer(types))
      ->option_text("schedule|anniversary|todo|0|1|2");
  app.add_option("--mode", mode, "direction: to-organizer (0) or to-zaurus (1)")
      ->transform(CLI::CheckedTransformer(modes))
      ->option_text("to-organizer|to-zaurus|0|1");
  app.add_flag("--pi3000", pi3000, "the Zaurus is a PI-3000: action lists get no due date");
  app.add_option("--run-date", run_date_text,
                 "date for undated action-list items (default: today)")
      ->option_text("YYYY-MM-DD")
      ->check([](const std::string& s) {
        return ParseRunDate(s) ? std::string() : "not a date of the form YYYY-MM-DD: " + s;
      });
  app.add_option("INPUT", input, "file to convert")->option_text(" ");
  app.add_option("OUTPUT", output, "file to write (created or emptied)")->option_text(" ");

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
    std::fprintf(stderr, "miravel-convert: %s\n%s", e.what(), kUsage);
    return kUsageError;
  }

  RunDateSource run_date = LocalDate;
  if (auto fixed = ParseRunDate(run_date_text)) {
    run_date = [date = *fixed] { return date; };
  }
  DialogFields fields{mode, input, output, pi3000 ? 1 : 0};
  ConsoleUi ui(fields, link, type);
  return ExitCode(OnExecute(ui, run_date));
}

}  // namespace
}  // namespace miravel

int main(int argc, char** argv) { return miravel::Main(argc, argv); }
