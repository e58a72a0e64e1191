// miravel-convert where it could lose data or say something false: a
// reader that never reads, an output appended to, a wrong choice, bytes a
// terminal would take as commands, data after a 0x1A mark, and messages
// that must say what happened.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/cli_fixture.h"
#include "tests/process.h"

namespace miravel {
namespace {

using testing::CliTest;
using testing::kOfficeSchedule;
using testing::ReadFile;
using testing::Result;

const std::string kRecord = testing::Sjis(R"(" "," ","会議",97/03/15,10:00:00,11:00:00,"0")") + "\r\n";

std::string Records(std::size_t bytes) {
  std::string file = testing::InputHeaders(ScheduleZaurusToOrganizer);
  while (file.size() < bytes) file += kRecord;
  return file;
}

// Whether `pid` sleeps in the kernel, as a process blocked on a write does.
bool Sleeping(pid_t pid) {
  std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  std::size_t paren = stat.rfind(')');
  return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'S';
}

// A write that waits for a reader that never reads ends at the first
// interruption, with that signal's code: into a FIFO named as the output,
// and into one that is standard output.
TEST_F(CliTest, AStalledReaderDoesNotOutlastTheFirstInterruption) {
  testing::WriteFile(in, Records(8u << 20));
  const struct {
    bool standard_output;
    int signal_number;
  } cases[] = {{false, SIGINT}, {true, SIGTERM}, {false, SIGHUP}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal_number);
    const std::string fifo = dir / ("stalled" + std::to_string(c.signal_number));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int never_read = ::open(fifo.c_str(), O_RDWR);  // a reader that never reads
    ASSERT_GE(never_read, 0);
    std::vector<std::string> args = {testing::kConvert, "--link=office", "--type=schedule",
                                     "--mode=to-organizer", in, c.standard_output ? "-" : fifo};
    testing::Streams streams{.err = dir / "err"};
    if (c.standard_output) streams.out = fifo;
    pid_t pid = testing::Spawn(args, streams);
    for (int i = 0; i < 500 && !Sleeping(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(pid, c.signal_number);
    EXPECT_EQ(testing::EndedWithin(pid, 10000), 128 + c.signal_number);
    ::close(never_read);
    EXPECT_NE(ReadFile(dir / "err").find("変換を中断しました。"), std::string::npos) << ReadFile(dir / "err");
  }
}

// A standard output appended to keeps what it held before: a failed or
// interrupted conversion takes back out only what it wrote.
TEST_F(CliTest, AnAppendedStandardOutputKeepsWhatItHeld) {
  const std::string log = dir / "log.txt", before = "a line from before\n";
  testing::WriteFile(in, Records(1u << 20));
  // A file-size limit the conversion runs into: a write failure.
  testing::WriteFile(log, before);
  Result limited = Shell("ulimit -f 64; " + testing::kConvert + " " + kOfficeSchedule + in + " - >>" + log);
  EXPECT_EQ(limited.exit_code, 7) << limited.err;
  EXPECT_EQ(ReadFile(log), before);

  // An interruption once some of it is written.
  const std::string fifo = dir / "input";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  testing::WriteFile(log, before);
  pid_t pid = testing::Spawn({testing::kConvert, "--link=office", "--type=schedule", "--mode=to-organizer",
                              fifo, "-"},
                             {.out = log, .err = dir / "err", .append = true});
  int feed = ::open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(feed, 0);
  const std::string part = Records(1u << 20);
  ASSERT_EQ(::write(feed, part.data(), part.size()), static_cast<ssize_t>(part.size()));
  for (int i = 0; i < 500 && ReadFile(log) == before; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(ReadFile(log), before);
  ::kill(pid, SIGTERM);
  EXPECT_EQ(testing::EndedWithin(pid, 10000), 128 + SIGTERM);
  ::close(feed);
  EXPECT_EQ(ReadFile(log), before);
  EXPECT_EQ(ReadFile(dir / "err"), "中断: 変換を中断しました。標準出力に書き込んだデータは取り除きました。\n");
}

// Nothing converted, nothing lost: an existing output is as it was after
// every outcome that writes no record.
TEST_F(CliTest, AWrongChoiceLeavesAnExistingOutputAsItWas) {
  const std::string last_week = testing::OutputHeaders(ScheduleZaurusToOrganizer) + "last week's records\r\n";
  testing::WriteFile(dir / "empty.csv", "");
  const struct {
    std::string args;
    int exit_code;
  } cases[] = {
      {"--link=office --type=schedule --mode=to-zaurus " + in, 4},       // the wrong direction
      {"--link=office --type=todo --mode=to-organizer " + in, 4},        // the wrong data type
      {kOfficeSchedule + dir / "empty.csv", 4},                          // an empty input
      {"--link=zdtran --type=todo --mode=to-organizer " + in, 6},        // not supported
      {"--link=office --type=schedule " + in, 1},                        // no direction
      {kOfficeSchedule + dir / "missing.csv", 2},                        // no input
  };
  for (const auto& c : cases) {
    testing::WriteFile(out, last_week);
    Result r = Run(c.args + " " + out);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.args << r.err;
    EXPECT_EQ(ReadFile(out), last_week) << c.args;
  }
  // A new output is still made, empty.
  Result made = Run("--link=office --type=schedule --mode=to-zaurus " + in + " " + dir / "new.csv");
  EXPECT_EQ(made.exit_code, 4);
  EXPECT_EQ(ReadFile(dir / "new.csv"), "");
}

// No byte that a terminal takes as a command reaches it: the check's
// report keeps its five columns whatever precedes a control byte, and a
// file name is shown escaped.
TEST_F(CliTest, ControlBytesAreShownEscaped) {
  testing::WriteFile(in, testing::InputHeaders(ScheduleZaurusToOrganizer) +
                             "\"\x81\tX\x81\x1b[2J\x82\x7f\"\r\n");
  Result check = Run(kOfficeSchedule + "--check " + in);
  EXPECT_EQ(check.exit_code, 5);
  ASSERT_FALSE(check.out.empty());
  std::string line = check.out.substr(0, check.out.find('\n'));
  EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 4) << line;
  EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
  EXPECT_NE(line.find("?\\tX?\\x1B[2J?\\x7F"), std::string::npos) << line;

  const std::string odd = dir / "a\x1b[2J\nb.csv";
  Result missing = Run(kOfficeSchedule + "'" + odd + "' " + out);
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_EQ(missing.err.find('\x1b'), std::string::npos) << missing.err;
  EXPECT_NE(missing.err.find("a\\x1B[2J\\x0Ab.csv"), std::string::npos) << missing.err;
  // So is an option's value, in the usage error that names it.
  Result zone = Run(kOfficeSchedule + "--time-zone=\"$(printf 'Asia\\033[2J\\tTokyo')\" " + in + " " + out);
  EXPECT_EQ(zone.exit_code, 64);
  EXPECT_NE(zone.err.find("not Asia\\x1B[2J\\tTokyo\n"), std::string::npos) << zone.err;
}

// A 0x1A mark ends the input, as text mode reads it; what follows it is
// not lost in silence.
TEST_F(CliTest, DataAfterAnEndMarkIsNamed) {
  const std::string head = testing::InputHeaders(ScheduleZaurusToOrganizer) + kRecord;
  const struct {
    std::string input;
    std::string warning;  // empty: none
    int check_exit;
  } cases[] = {
      {head + "\x1a" + kRecord + kRecord, "警告: 3行目のファイル終端記号（0x1A）より後の" +
                                              std::to_string(2 * kRecord.size()) + "バイトは読んでいません。\n",
       5},
      {head + "\x1a", "", 0},  // a mark that ends the file, as DOS wrote them
      {head, "", 0},
  };
  for (const auto& c : cases) {
    testing::WriteFile(in, c.input);
    Result r = Run(kOfficeSchedule + in + " " + out);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, c.warning);
    EXPECT_EQ(r.out, "1データが正常に変換されましました\n");
    Result check = Run(kOfficeSchedule + "--check " + in);
    EXPECT_EQ(check.exit_code, c.check_exit) << check.err;
    if (c.check_exit == 5) {
      EXPECT_EQ(check.out, "3\t2\t6\t0x1A\t" + std::to_string(2 * kRecord.size()) +
                               " bytes after the mark, not read\n");
    }
  }
}

// Messages say what happened.
TEST_F(CliTest, MessagesSayWhatHappened) {
  const struct {
    std::string args;
    std::string says;
  } cases[] = {
      {"--link=office --link=zdtran --type=schedule --mode=to-organizer " + in + " " + out,
       "miravel-convert: --link is given twice\n"},
      {"--pi3000 --pi3000 " + kOfficeSchedule + in + " " + out, "miravel-convert: --pi3000 is given twice\n"},
      {kOfficeSchedule + "--run-date= " + in + " " + out, "miravel-convert: --run-date has an empty value\n"},
  };
  for (const auto& c : cases) {
    Result r = Run(c.args);
    EXPECT_EQ(r.exit_code, 64) << c.args;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.says) << c.args;
  }
  // The system's reasons in Japanese for a Japanese user.
  Result japanese = Shell("LC_ALL= LC_MESSAGES= LANGUAGE= LANG=ja_JP.UTF-8 " + testing::kConvert + " " + kOfficeSchedule +
                          in + " /dev/full");
  EXPECT_EQ(japanese.exit_code, 7);
  EXPECT_NE(japanese.err.find("（デバイスに空き領域がありません）"), std::string::npos) << japanese.err;
  // And an output that does not open says why, on its own line.
  Result no_folder = Shell("LC_ALL= LC_MESSAGES= LANG=ja_JP.UTF-8 " + testing::kConvert + " " + kOfficeSchedule +
                           in + " " + dir / "no/out.csv");
  EXPECT_EQ(no_folder.err, "出力ファイルエラー: " + dir / "no/out.csv" +
                               "でエラー発生\nそのようなファイルやディレクトリはありません\n");
}

// An input in UTF-8, as editors save files today, is told to be one, with
// the command that makes Shift-JIS of it, which does: typed as it is, into
// the shell, it gives a file that converts. The name is quoted whole.
TEST_F(CliTest, AnInputInUtf8IsToldTheCommandThatConvertsIt) {
  const std::string header = R"("S","アラーム","スケジュール内容","予定日","開始時間","終了時間","アラーム時間")";
  const std::string record = R"(" "," ","会議",97/03/15,10:00:00,11:00:00,"0")";
  const std::string note = "はUTF-8で書かれているようです。MiravelはShift-JIS（コードページ932）のファイルを読みます。\n";
  const std::string name = dir / "it's a schedule.csv";
  const struct {
    std::string input;
    bool told;
  } cases[] = {
      {header + "\r\n" + record + "\r\n", true},
      {"\xEF\xBB\xBF" + header + "\r\n" + record + "\r\n", true},
      {"\xEF\xBB\xBFplain\r\n", true},
      {"plain ASCII\r\n", false},
      {testing::Sjis("\"予定\"") + "\r\n", false},
  };
  for (const auto& c : cases) {
    testing::WriteFile(name, c.input);
    std::filesystem::remove(out);
    Result r = Shell(testing::kConvert + " " + kOfficeSchedule + "\"" + name + "\" " + out);
    EXPECT_EQ(r.exit_code, 4);
    EXPECT_FALSE(std::filesystem::exists(out));  // nothing written, no file made
    std::size_t told = r.err.find(name + note);
    EXPECT_EQ(told, c.told ? r.err.find('\n') + 1 : std::string::npos) << r.err;
    if (!c.told || told == std::string::npos) continue;
    // The line after the one that introduces it.
    std::size_t line = r.err.find('\n', told + name.size() + note.size()) + 1;
    std::string command = r.err.substr(line, r.err.find('\n', line) - line);
    EXPECT_NE(command.find("iconv -f UTF-8 -t CP932"), std::string::npos) << r.err;
    if (c.input.find("plain") != std::string::npos) continue;
    std::filesystem::remove(dir / "新しい名前.csv");
    EXPECT_EQ(Shell("cd " + dir.path().string() + " && " + command).exit_code, 0) << command;
    EXPECT_EQ(Run(kOfficeSchedule + "\"" + dir / "新しい名前.csv" + "\" " + out).out,
              "1データが正常に変換されましました\n")
        << command;
  }
}

}  // namespace
}  // namespace miravel
