// miravel-convert, run as a user runs it.
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "request/outcomes.h"
#include "convert/choices.h"
#include "request/outputs.h"
#include "tests/cli_fixture.h"

namespace miravel {
namespace {

using testing::CrLf;
using testing::ReadFile;
using testing::Sjis;

using testing::CliTest;
using testing::kConvert;
using testing::kOfficeSchedule;
using testing::Result;

// Options are accepted in two spellings, words after an equals sign and list numbers after a
// space, and both rounds must give the same run. The output is an ordinary file here, so the count
// goes to stdout and stderr stays empty.
TEST_F(CliTest, ConvertsAndPrintsTheCountOnStdout) {
  for (std::string options : {"--link=office --type=schedule --mode=to-organizer",
                                     "--link 0 --type 0 --mode 0"}) {
    Result r = Run(options + " " + in + " " + out);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "1データが正常に変換されましました\n");
    EXPECT_EQ(r.err, "");
    EXPECT_NE(ReadFile(out).find(Sjis("会議")), std::string::npos);
  }
}

// An export writes its calendar itself: away from the calendar module (as
// a copy of the program is), it exports floating times as ever, and only
// reading a calendar and a zone's data are not to be had.
TEST_F(CliTest, AnExportInFloatingTimesNeedsNoCalendarModule) {
  // The module directory beside the build is the sign that libical is loaded at run time. Without
  // it a copied program would read calendars as well as the original does, and the refusals
  // expected below would not come.
  if (!std::filesystem::exists(std::string(MIRAVEL_CLI_BUILD_DIR) + "/../libexec/miravel")) {
    GTEST_SKIP() << "libical is linked into this build";
  }
  // The copy sits alone in its own folder, so nothing the program looks for relative to itself is
  // found there.
  std::filesystem::create_directory(dir / "alone");
  const std::string alone = dir / "alone/miravel-convert";
  std::filesystem::copy_file(kConvert, alone);
  // The run date is fixed so that the two exports, compared byte for byte below, cannot differ by
  // the day they were made.
  const std::string run = kOfficeSchedule + "--run-date=2026-12-20 " + in + " ";
  // The program in its usual place makes the reference, which also serves as the calendar the copy
  // is asked to read.
  ASSERT_EQ(Run(run + dir / "beside.ics").exit_code, 0);
  Result exported = Shell(alone + " " + run + dir / "alone.ics >" + dir / "stdout");
  EXPECT_EQ(exported.exit_code, 0) << exported.err;
  EXPECT_EQ(ReadFile(dir / "alone.ics"), ReadFile(dir / "beside.ics"));
  // Reading a calendar needs the module, so this ends with exit 6, the code that an unsupported
  // conversion gets too.
  Result read = Shell(alone + " --link=office --type=schedule --mode=to-zaurus " + dir / "beside.ics " + out);
  EXPECT_EQ(read.exit_code, 6);
  EXPECT_NE(read.err.find("このMiravelはiCalendar形式を読み込めません。"), std::string::npos) << read.err;
  // A named zone needs zone data, and the lack of it is a usage error, exit 64. It is found before
  // the output is opened, so zoned.ics must not appear.
  Result zoned = Shell(alone + " " + kOfficeSchedule + "--time-zone=Asia/Tokyo " + in + " " + dir / "zoned.ics");
  EXPECT_EQ(zoned.exit_code, 64);
  EXPECT_NE(zoned.err.find("has no iCalendar module"), std::string::npos) << zoned.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "zoned.ics"));
}

// Each row drives the program to one exit code from 1 to 6 and compares the whole of stderr, so a
// changed message has to be changed here as well. The row for exit 3 is the one whose message runs
// on to a second line, with the system's reason.
TEST_F(CliTest, EachOutcomeHasItsExitCodeAndOneLineOnStderr) {
  testing::WriteFile(dir / "bad.csv", "x\r\n");
  testing::WriteFile(dir / "broken.csv",
                     testing::InputHeaders(ScheduleZaurusToOrganizer) + "broken\r\n");
  const std::string office = "--link=office --type=schedule --mode=to-organizer ";
  // In these strings / binds tighter than +, so a path is built before it is joined, and the space
  // inside a literal such as "none.csv " is what separates it from the next argument. The ZDTRAN
  // row gives no file names and still gets the message about its type, so that combination is
  // refused before missing names are.
  const struct {
    std::string args;
    int exit_code;
    std::string err;
  } cases[] = {
      {in + " " + out, 1, "入力エラー: リンクソフト名が未入力です\n"},
      {"--link=zdtran --type=anniversary", 1, "入力エラー: ZDTRANでは記念日データ変換できません。\n"},
      {office + in, 1, "入力エラー: 出力ファイル名が未入力です\n"},
      {office + dir / "none.csv " + out, 2,
       "入力ファイルエラー: " + dir / "none.csv" + "は存在しません。もしくは壊れています。\n"},
      {office + in + " " + dir / "no/out.csv", 3,
       "出力ファイルエラー: " + dir / "no/out.csv" + "でエラー発生\nNo such file or directory\n"},
      {office + dir / "bad.csv " + out, 4,
       "入力ファイルエラー: 項目フィールド異常です。データが違うか、項目フィールドが壊れています。\n"},
      {office + dir / "broken.csv " + out, 5,
       "データーエラー: 0行までのデータは正常に変換されましました。1行のデータの内容にカンマが入っ"
       "ているか、壊れています。以後のデータは変換しません。\n"},
      {"--link=zdtran --type=todo --mode=to-zaurus " + in + " " + out, 6,
       "インフォメーション: このVer.1.5ではZDTRAN形式はサポートしていません。\n"},
  };
  for (const auto& c : cases) {
    Result r = Run(c.args);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.args;
    EXPECT_EQ(r.err, c.err) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
  }
  // /dev/full opens without trouble and refuses the data, which makes this a write failure, exit
  // 7, and not the open failure of exit 3.
  Result full = Run(office + in + " /dev/full");
  EXPECT_EQ(full.exit_code, 7);
  EXPECT_NE(full.err.find("/dev/full"), std::string::npos) << full.err;
  EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;
}

// Every command here must end with exit 64 and the usage text, and must do so before the output is
// created.
TEST_F(CliTest, BadUsageTouchesNoFile) {
  const std::string office = "--link=office --type=schedule --mode=to-organizer ";
  // An option's error names it and what it takes.
  Result other = Run("--link=other " + in + " " + out);
  // rfind with position 0 can match only at the very start, so comparing its result with 0 tests
  // for a prefix. The same idiom is used further down.
  EXPECT_EQ(other.err.rfind("miravel-convert: --link takes office, zdtran, 0 or 1, not other\n", 0), 0u)
      << other.err;
  EXPECT_NE(other.err.find("Run 'miravel-convert --help' for more.\n"), std::string::npos);
  // The number of the place past each list's end is no entry.
  const std::string past_types = "--type=" + std::to_string(std::size(kDataTypes)) + " ";
  // Entries are numbered from 0, so the size of a list is the first number without an entry: with
  // office as 0 and zdtran as 1, this asks for 2.
  const std::string past_links = "--link=" + std::to_string(std::size(kLinkFormats)) + " ";
  // The empty string is a call without arguments. 1997-02-29 has the right form but is no date, as
  // 1997 is no leap year, while 97-03-09 lacks the century. --format takes words and no numbers, a
  // third file name needs --output-dir, and a range may not end before it starts.
  for (const std::string& args :
       {std::string(), "--frobnicate " + in + " " + out, "--link=other " + in + " " + out,
        past_types + in + " " + out, past_links + in + " " + out, office + "--run-date=1997-02-29 " + in + " " + out,
        office + "--format=1 " + in + " " + out,
        office + "--run-date=97-03-09 " + in + " " + out,
        office + in + " " + out + " " + dir / "third.csv",
        office + "--from=2027-01-01 --to=2026-12-31 " + in + " " + out,
        office + "--run-date=2026-01-01 --from=2028-01-02 " + in + " " + out}) {
    Result r = Run(args);
    EXPECT_EQ(r.exit_code, 64) << args;
    EXPECT_NE(r.err.find("Usage: miravel-convert"), std::string::npos) << args;
    EXPECT_FALSE(std::filesystem::exists(out)) << args;
  }
}

TEST_F(CliTest, CheckListsEveryMalformedRecord) {
  const std::string rec = Sjis(R"(" "," ","会議",97/03/15,10:00:00,11:00:00,"0")");
  // The comma inside the text raises the count from 6 to 7, which is what makes the record
  // malformed.
  const std::string comma = Sjis(R"(" "," ","会議,議事録",97/03/15,10:00:00,11:00:00,"0")");
  const std::string zdtran = Sjis(R"("D"," ","199703151000  ","199703151100  ",," ","会議")");
  // 2 << 20 is 2 MiB. A line this long is reported as >1MiB in place of a comma count, and the
  // check still goes on to the record after it.
  std::string huge(2 << 20, 'x');
  testing::WriteFile(dir / "z.csv", testing::InputHeaders(ScheduleZaurusToOrganizer) +
                                        CrLf({rec, comma, rec, "", huge, rec}));
  testing::WriteFile(dir / "d.csv", testing::InputHeaders(ScheduleZdtranToOrganizer) +
                                        CrLf({zdtran, "\"D\"", zdtran}));
  testing::WriteFile(dir / "ok.csv", testing::InputHeaders(ScheduleZaurusToOrganizer) + CrLf({rec}));
  const std::string office = "--link=office --type=schedule --mode=to-organizer --check ";
  const std::string zd = "--link=zdtran --type=schedule --mode=to-organizer --check ";
  // The excerpt is cut at 40 bytes of the input's encoding, not at 40 characters: the first row
  // shows 35 characters, five of them kanji of two bytes each. The last two cases never get as far
  // as the records, so their stdout is empty.
  const struct {
    std::string args;
    int exit_code;
    std::string out;
  } cases[] = {
      {office + dir / "z.csv", 5,
       "3\t2\t6\t7\t\" \",\" \",\"会議,議事録\",97/03/15,10:00:00,\n"
       "5\t4\t6\t0\t\n"
       "6\t5\t6\t>1MiB\t" + std::string(40, 'x') + "\n"},
      {zd + dir / "d.csv", 5, "4\t2\t6\t0\t\"D\"\n"},
      {office + dir / "ok.csv", 0, ""},
      {zd + dir / "ok.csv", 4, ""},
      {office + dir / "none.csv", 2, ""},
  };
  for (const auto& c : cases) {
    Result r = Run(c.args);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.args << r.err;
    EXPECT_EQ(r.out, c.out) << c.args;
    // Report rows go to stdout, which leaves exactly one line on stderr whether the check passes,
    // finds bad records or cannot read the file.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(Run(office + dir / "ok.csv").err, "チェック結果: 1データはすべて正常です\n");
  // A check writes no output, so naming a second file along with it is a usage error.
  EXPECT_EQ(Run(office + dir / "ok.csv " + out).exit_code, 64);
}

// One bad input does not stop the others. The five inputs end with 0, 5, 2, 1 and 1, and the batch
// returns the largest of these, 5.
TEST_F(CliTest, BatchConvertsEachInputAndReturnsTheWorstCode) {
  std::filesystem::create_directory(dir / "in");
  std::filesystem::create_directory(dir / "out");
  const std::string good = ReadFile(in);
  testing::WriteFile(dir / "in/a.csv", good);
  testing::WriteFile(dir / "in/b.csv", testing::InputHeaders(ScheduleZaurusToOrganizer) + "x\r\n");
  testing::WriteFile(dir / "out/c.csv", good);  // an input that is also an output
  const std::string office = "--link=office --type=schedule --mode=to-organizer --output-dir=";
  // The second in/a.csv would write to the same out/a.csv as the first, and out/c.csv would be
  // written over itself. Both are refused by name, while the first in/a.csv keeps its output and
  // is converted.
  Result r = Run(office + dir / "out " + dir / "in/a.csv " + dir / "in/b.csv " + dir / "in/none.csv " +
                 dir / "in/a.csv " + dir / "out/c.csv");
  EXPECT_EQ(r.exit_code, 5);
  // Every message carries the name of its input, and only the one success reaches stdout.
  EXPECT_EQ(r.out, dir / "in/a.csv" + ": 1データが正常に変換されましました\n");
  EXPECT_NE(r.err.find(dir / "in/b.csv" + ": データーエラー: 0行まで"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(dir / "in/none.csv" + ": 入力ファイルエラー: "), std::string::npos);
  EXPECT_NE(r.err.find(dir / "in/a.csv" + ": ファイル名エラー: "), std::string::npos);
  EXPECT_NE(r.err.find(dir / "out/c.csv" + ": ファイル名エラー: "), std::string::npos);
  EXPECT_EQ(ReadFile(dir / "in/a.csv"), good);
  EXPECT_EQ(ReadFile(dir / "out/c.csv"), good);
  // An input that cannot be opened must not leave an empty output behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "out/none.csv"));
  EXPECT_NE(ReadFile(dir / "out/a.csv").find(Sjis("会議")), std::string::npos);
}

TEST_F(CliTest, PipesCarryTheFileAndNothingElse) {
  std::string there = std::string(MIRAVEL_CONVERT_BINARY) +
                      " --link=office --type=schedule --mode=to-organizer - - <" + in;
  std::string back = std::string(MIRAVEL_CONVERT_BINARY) +
                     " --link=office --type=schedule --mode=to-zaurus - " + out;
  // The shell returns the status of the last command in the pipe only, so a failure of the first
  // conversion has to show in the comparison below. That comparison also requires the round trip
  // to give back the input byte for byte.
  ASSERT_EQ(std::system((there + " 2>/dev/null | " + back + " 2>/dev/null").c_str()), 0);
  EXPECT_EQ(ReadFile(out), ReadFile(in));
  // With the output on stdout, even the result goes to stderr.
  Result r = Run("--link=office --type=schedule --mode=to-organizer " + in + " -");
  EXPECT_EQ(r.exit_code, 0);
  // The header has to be the very first thing on stdout, or a message has slipped into the data.
  EXPECT_EQ(r.out.rfind(std::string(headers::kOrganizerSchedule), 0), 0u);
  EXPECT_EQ(r.err, "1データが正常に変換されましました\n");
  // Standard input that is the output file is refused before it is emptied.
  Result same = Run("--link=office --type=schedule --mode=to-organizer - " + in + " <" + in);
  EXPECT_EQ(same.exit_code, 1);
  // 47 bytes is one record: 45 with each kanji as two bytes, plus CR LF. The size shows that the
  // input still has its header and its record after the refusal.
  EXPECT_EQ(ReadFile(in).size(), testing::InputHeaders(ScheduleZaurusToOrganizer).size() + 47);
}

TEST_F(CliTest, HelpManualAndReadmeNameTheSameOptions) {
  std::string help = Run("--help").out;
  std::string manual = ReadFile(std::string(MIRAVEL_CLI_BUILD_DIR) + "/miravel-convert.1");
  std::string readme = ReadFile(std::string(MIRAVEL_SOURCE_DIR) + "/README.md");
  for (const char* option : {"--link", "--type", "--mode", "--pi3000", "--run-date", "--format",
                             "--check", "--output-dir", "--progress", "--no-progress", "--help",
                             "--version"}) {
    std::string in_manual = option;  // troff writes each - as \-
    // After the insert the hyphen stands at i + 1, so the step of 2 passes it; a smaller step
    // would find the same hyphen again without end. "--link" becomes "\--link" and then
    // "\-\-link".
    for (std::size_t i = 0; (i = in_manual.find('-', i)) != std::string::npos; i += 2) {
      in_manual.insert(i, "\\");
    }
    EXPECT_NE(help.find(option), std::string::npos) << option;
    EXPECT_NE(manual.find(in_manual), std::string::npos) << option;
    EXPECT_NE(readme.find(option), std::string::npos) << option;
  }
  // Every exit code of the outcome table, with its meaning, in all three.
  for (const OutcomeRow& row : OutcomeTable()) {
    std::string code = ExitCodeText(row), meaning(row.meaning);
    std::string troff = meaning;
    for (std::size_t i = 0; (i = troff.find('-', i)) != std::string::npos; i += 2) troff.insert(i, "\\");
    // The help pads each code to six columns, so "0" is followed by five spaces. A code longer
    // than six characters would wrap this unsigned subtraction.
    EXPECT_NE(help.find("  " + code + std::string(6 - code.size(), ' ') + meaning + "\n"),
              std::string::npos) << code;
    EXPECT_NE(manual.find(".B " + code + "\n" + troff + "\n"), std::string::npos) << code;
    EXPECT_NE(readme.find("| " + code + " | " + meaning + " |"), std::string::npos) << code;
  }
}

// Every entry of the choice tables and the output registry reaches --help,
// the completion script, the manual and the README, with its number where
// it has one, and the manual with the dialog's label.
TEST_F(CliTest, TheTablesDriveHelpCompletionManualAndReadme) {
  const std::string help = Run("--help").out;
  // A call without arguments prints the usage text on stderr, which is where the option lists are
  // looked for below.
  const std::string usage_error = Run("").err;
  const std::string built = MIRAVEL_CLI_BUILD_DIR;
  const std::string completion = ReadFile(built + "/miravel-convert.bash");
  const std::string manual = ReadFile(built + "/miravel-convert.1");
  const std::string readme = ReadFile(std::string(MIRAVEL_SOURCE_DIR) + "/README.md");
  auto troff = [](std::string text) {
    for (std::size_t i = 0; (i = text.find('-', i)) != std::string::npos; i += 2) text.insert(i, "\\");
    return text;
  };
  // The words the completion offers after an option, each with a space after it.
  auto completes = [&](const std::string& option, std::string_view word) {
    // Finds the option's branch in the completion script, then the quoted word list after the next
    // -W. A failed search may feed npos into the following one; that does no harm, because all
    // three results are tested before the text between the quotes is taken.
    std::size_t line = completion.find("    " + option + ")");
    std::size_t from = completion.find("-W '", line), to = completion.find('\'', from + 4);
    if (line == std::string::npos || from == std::string::npos || to == std::string::npos) return false;
    // Spaces at both ends let the first and last words match like the others, and keep a word from
    // matching as part of a longer one.
    std::string words = " " + completion.substr(from + 4, to - from - 4) + " ";
    return words.find(" " + std::string(word) + " ") != std::string::npos;
  };
  // Works for any list whose entries have a word and a label. An entry's index is the number the
  // user may type, so reordering a table changes what the documents have to say.
  auto check = [&](const std::string& option, const auto& list) {
    // The usage shows every word, as a usage error prints it and in the
    // README's.
    std::string usage = "[" + option + "=";
    // Builds the form the usage has, such as [--link=office|zdtran], so the order of the words
    // must agree as well.
    for (std::size_t i = 0; i < std::size(list); ++i) usage += (i == 0 ? "" : "|") + std::string(list[i].word);
    usage += "]";
    EXPECT_NE(usage_error.find(usage), std::string::npos) << usage;
    EXPECT_NE(readme.find(usage), std::string::npos) << usage;
    for (std::size_t i = 0; i < std::size(list); ++i) {
      const auto& c = list[i];
      std::string word(c.word), n = std::to_string(i);
      SCOPED_TRACE(option + " " + word);
      EXPECT_NE(help.find(word + " (" + n), std::string::npos);
      EXPECT_TRUE(completes(option, word));
      EXPECT_NE(manual.find(".B " + troff(word) + " (" + n + ")\n"), std::string::npos);
      EXPECT_NE(manual.find("\"" + std::string(c.label) + "\""), std::string::npos);
      EXPECT_NE(readme.find("`" + word + "` (" + n), std::string::npos);
    }
  };
  check("--link", kLinkFormats);
  check("--type", kDataTypes);
  check("--mode", kDirections);
  for (const OutputEntry& e : Outputs()) {
    std::string word(e.word);
    SCOPED_TRACE(word);
    EXPECT_NE(help.find(word + " (" + std::string(e.meaning)), std::string::npos);
    EXPECT_TRUE(completes("--format", word));
    // Neither the word nor its meaning goes through troff() here, so they match only as long as
    // the manual has them without escaped hyphens.
    EXPECT_NE(manual.find(".B " + word + "\n" + std::string(e.meaning)), std::string::npos);
    EXPECT_NE(readme.find("`" + word + "`"), std::string::npos);
  }
}

// How far a run has come is one line of standard error, written over as
// it goes and taken away before the result; only where it is asked for or
// where standard error is a terminal (here it is a file).
TEST_F(CliTest, ProgressIsOneLineWrittenOver) {
  std::string big = testing::InputHeaders(ScheduleZaurusToOrganizer);
  const std::string record = Sjis(R"(" "," ","会議",97/03/15,10:00:00,11:00:00,"0")") + "\r\n";
  while (big.size() < (4u << 20)) big += record;
  testing::WriteFile(in, big);
  Result shown = Run("--progress " + kOfficeSchedule + in + " " + out);
  EXPECT_EQ(shown.exit_code, 0) << shown.err;
  // Each redraw goes back to the start of the line with a carriage return, so a newline would mean
  // that the display had moved on to a second line.
  EXPECT_EQ(shown.err.find('\n'), std::string::npos) << shown.err;
  EXPECT_EQ(shown.err.rfind("\r", 0), 0u) << shown.err;
  EXPECT_NE(shown.err.find("%  "), std::string::npos) << shown.err;
  EXPECT_NE(shown.err.find(" MB/s"), std::string::npos) << shown.err;
  EXPECT_EQ(shown.err.back(), '\r');  // taken away before the result
  // The body is whole records of equal size, line ends included, so the division gives the exact
  // number of records converted.
  EXPECT_EQ(shown.out, std::to_string((big.size() - testing::InputHeaders(ScheduleZaurusToOrganizer).size()) /
                                      record.size()) + "データが正常に変換されましました\n");
  for (const char* quiet : {"", "--no-progress "}) {
    Result r = Run(quiet + kOfficeSchedule + in + " " + out);
    EXPECT_EQ(r.err, "") << quiet;
  }
}

TEST_F(CliTest, OutputDirIsMadeWhenMissing) {
  // Both new and folder are missing, so parent folders are made too. The output keeps the input's
  // file name.
  Result r = Run(kOfficeSchedule + "--output-dir=" + dir / "new/folder " + in);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ReadFile(dir / "new/folder/in.csv"),
            testing::RunConverter(ScheduleZaurusToOrganizer, ReadFile(in)).output);
  // One that cannot be made is each output's open failure.
  testing::WriteFile(dir / "plain", "");
  // plain is an ordinary file, so no folder can be made beneath it.
  Result blocked = Run(kOfficeSchedule + "--output-dir=" + dir / "plain/sub " + in);
  EXPECT_EQ(blocked.exit_code, 3);
  EXPECT_NE(blocked.err.find("でエラー発生"), std::string::npos) << blocked.err;
}

// The ending of the output name picks the format whatever its case, --format overrides the ending,
// and standard output has no name to go by, so it needs the option. In a batch the format also
// sets the ending: in.csv becomes in.ics.
TEST_F(CliTest, CalendarsByNameOrByFormat) {
  auto is_calendar = [](const std::string& s) { return s.rfind("BEGIN:VCALENDAR\r\n", 0) == 0; };
  EXPECT_EQ(Run(kOfficeSchedule + in + " " + dir / "a.ICS").exit_code, 0);
  EXPECT_TRUE(is_calendar(ReadFile(dir / "a.ICS")));
  EXPECT_EQ(Run(kOfficeSchedule + "--format=csv " + in + " " + dir / "b.ics").exit_code, 0);
  EXPECT_EQ(ReadFile(dir / "b.ics").rfind(std::string(headers::kOrganizerSchedule), 0), 0u);
  Result piped = Run(kOfficeSchedule + "--format=ics " + in + " -");
  EXPECT_EQ(piped.exit_code, 0) << piped.err;
  EXPECT_TRUE(is_calendar(piped.out));
  EXPECT_EQ(piped.err, "1データが正常に変換されましました\n");
  std::filesystem::create_directory(dir / "cal");
  Result batch = Run(kOfficeSchedule + "--format=ics --output-dir=" + dir / "cal " + in);
  EXPECT_EQ(batch.exit_code, 0) << batch.err;
  EXPECT_TRUE(is_calendar(ReadFile(dir / "cal/in.ics")));
  EXPECT_EQ(Run(kOfficeSchedule + "--format=vcs " + in + " " + out).exit_code, 64);
}

// Help that was asked for goes to stdout with exit 0, unlike the usage text after an error, which
// goes to stderr with exit 64.
TEST_F(CliTest, HelpAndVersion) {
  Result help = Run("--help");
  EXPECT_EQ(help.exit_code, 0);
  for (const char* word : {"--link", "--type", "--mode", "--pi3000", "--run-date", "64"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
  Result version = Run("--version");
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_NE(version.out.find("1.5"), std::string::npos);
}

}  // namespace
}  // namespace miravel
