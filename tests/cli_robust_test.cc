// miravel-convert where the world fails it: standard streams that cannot be
// written, signals, limits, pipes that are both ends, large batches.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "cli/batch.h"
#include "tests/cli_fixture.h"
#include "tests/process.h"

namespace miravel {
namespace {

using testing::CliTest;
using testing::kOfficeSchedule;
using testing::ReadFile;
using testing::Result;

std::string ManyRecords(int n, const std::string& bad_every = "") {
  std::string file = testing::InputHeaders(ScheduleZaurusToOrganizer);
  const std::string record = testing::Sjis(R"(" "," ","会議",97/03/15,10:00:00,11:00:00,"0")");
  for (int i = 0; i < n; ++i) file += (bad_every.empty() || i % 2 ? record : bad_every) + "\r\n";
  return file;
}

// What standard output could not take is a write failure, exit 7; nothing
// is reported as done.
TEST_F(CliTest, LostStandardOutputIsAWriteFailure) {
  testing::WriteFile(dir / "bad.csv", ManyRecords(2000, "broken"));
  const std::string written = "ファイルエラー: 標準出力への書き込み中にエラーが発生しました";
  const struct {
    std::string args, redirect;
    std::string reason;
  } cases[] = {
      {"--check " + dir / "bad.csv", ">/dev/full", "No space left on device"},
      {in + " " + out, ">/dev/full", "No space left on device"},
      {in + " " + out, ">&-", "Bad file descriptor"},
  };
  for (const auto& c : cases) {
    Result r = Run(kOfficeSchedule + c.args, c.redirect);
    EXPECT_EQ(r.exit_code, 7) << c.args << c.redirect << r.err;
    EXPECT_NE(r.err.find(written + "（" + c.reason + "）\n"), std::string::npos) << r.err;
  }
  // The converted file itself is whole: only the count was lost.
  EXPECT_EQ(ReadFile(out), testing::RunConverter(ScheduleZaurusToOrganizer, ReadFile(in)).output);
}

// A report gathered into large writes still comes whole before the
// check's result where both streams go to one file.
TEST_F(CliTest, AReportComesWholeBeforeTheResult) {
  testing::WriteFile(dir / "bad.csv", ManyRecords(6000, "broken"));
  const std::string result = "チェック結果: 6000データのうち3000データの内容にカンマが入っているか、壊れています。\n";
  for (const std::string& redirect : {">" + out + " 2>&1", "2>&1 | cat >" + out}) {
    Result r = Run(kOfficeSchedule + "--check " + dir / "bad.csv", redirect);
    std::string merged = ReadFile(out);
    ASSERT_GE(merged.size(), result.size()) << redirect;
    EXPECT_EQ(merged.substr(merged.size() - result.size()), result) << redirect;
    std::size_t lines = 0;
    for (char c : merged) lines += c == '\n';
    EXPECT_EQ(lines, 3001u) << redirect;
    EXPECT_EQ(merged.rfind("\tbroken\n") + 8, merged.size() - result.size()) << redirect;
  }
}

// The output named as standard output is still the output: no message in it.
TEST_F(CliTest, MessagesStayOutOfAnOutputThatIsStandardOutput) {
  Result r = Run(kOfficeSchedule + in + " /dev/stdout", ">" + out);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "1データが正常に変換されましました\n");
  testing::Run direct = testing::RunConverter(ScheduleZaurusToOrganizer, ReadFile(in));
  EXPECT_EQ(ReadFile(out), direct.output);
}

TEST_F(CliTest, OnePipeAsInputAndOutputIsOneFile) {
  Result r = Shell("cat " + in + " | " + testing::kConvert + " " + kOfficeSchedule + "- /dev/stdin");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "ファイル名エラー: 入力／出力ファイル名は別にしてください\n");
}

TEST_F(CliTest, AFileSizeLimitIsAWriteFailure) {
  testing::WriteFile(in, ManyRecords(20000));
  Result r = Shell("ulimit -f 100; " + testing::kConvert + " " + kOfficeSchedule + in + " " + out);
  EXPECT_EQ(r.exit_code, 7) << r.err;
  EXPECT_NE(r.err.find(out + "への書き込み中にエラーが発生しました（File too large）"),
            std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(out), "");
}

#ifndef MIRAVEL_SANITIZED  // the sanitizers need more address space than the limit leaves
// As the address space shrinks, the first allocation to fail is one of the
// conversion's own buffers: one message, exit 7, never an abort.
TEST_F(CliTest, TooLittleMemoryIsOneMessage) {
  auto run = [&](int kib) {
    return Shell("ulimit -v " + std::to_string(kib) + "; " + testing::kConvert + " " +
                 kOfficeSchedule + in + " " + out + " >/dev/null");
  };
  // The smallest address space that converts, to 64 KiB.
  int fails = 4096, converts = 1 << 21;
  ASSERT_EQ(run(converts).exit_code, 0);
  while (converts - fails > 64) {
    int mid = (fails + converts) / 2;
    (run(mid).exit_code == 0 ? converts : fails) = mid;
  }
  Result r = run(converts - 64);
  EXPECT_EQ(r.exit_code, 7) << converts << " KiB: " << r.err;
  EXPECT_EQ(r.err, "エラー: メモリが足りないため、変換できませんでした。\n");
}
#endif

// Interrupted halfway through its input, a conversion stops at once,
// leaves its output empty and says so.
TEST_F(CliTest, InterruptedConversionLeavesItsOutputEmpty) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    const std::string fifo = dir / ("fifo" + std::to_string(signal_number));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    testing::WriteFile(out, "old");
    pid_t pid = testing::Spawn({testing::kConvert, "--link=office", "--type=schedule",
                                "--mode=to-organizer", fifo, out},
                               {.err = dir / "err"});
    int feed = ::open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(feed, 0);
    // More than the output's buffer, so some of it reaches the file.
    const std::string half = ManyRecords(8000);
    ASSERT_EQ(::write(feed, half.data(), half.size()), static_cast<ssize_t>(half.size()));
    for (int i = 0; i < 500 && ReadFile(out) == "old"; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(ReadFile(out), "old");
    ::kill(pid, signal_number);
    EXPECT_EQ(testing::WaitFor(pid), 128 + signal_number);
    ::close(feed);
    EXPECT_EQ(ReadFile(out), "");
    EXPECT_EQ(ReadFile(dir / "err"), "中断: 変換を中断しました。" + out + "は空にしました。\n");
  }
}

// A counting Env: how often a batch asks what a name leads to.
class CountingEnv : public EnvWrapper {
 public:
  CountingEnv() : EnvWrapper(DefaultEnv()) {}
  std::optional<FileId> Identify(const std::string& name, Access access) override {
    ++asked;
    return EnvWrapper::Identify(name, access);
  }
  int asked = 0;
};

TEST_F(CliTest, ABatchLooksEachNameUpOnce) {
  constexpr int kFiles = 4000;
  std::filesystem::create_directory(dir / "in");
  std::vector<std::string> inputs, outputs;
  for (int i = 0; i < kFiles; ++i) {
    std::string name = dir / ("in/" + std::to_string(i) + ".csv");
    testing::WriteFile(name, ReadFile(in));
    inputs.push_back(name);
    outputs.push_back(dir / ("out/" + std::to_string(i) + ".csv"));
  }
  CountingEnv env;
  std::vector<bool> clashes = Clashes(env, inputs, outputs);
  EXPECT_EQ(env.asked, 2 * kFiles);
  EXPECT_EQ(std::count(clashes.begin(), clashes.end(), true), 0);

  std::filesystem::create_directory(dir / "out");
  std::vector<std::string> command = {testing::kConvert, "--link=office", "--type=schedule",
                                      "--mode=to-organizer", "--output-dir=" + dir / "out"};
  command.insert(command.end(), inputs.begin(), inputs.end());
  EXPECT_EQ(testing::WaitFor(testing::Spawn(command, {.err = dir / "err"})), 0)
      << ReadFile(dir / "err").substr(0, 500);
  testing::Run direct = testing::RunConverter(ScheduleZaurusToOrganizer, ReadFile(in));
  EXPECT_EQ(ReadFile(dir / "out/3999.csv"), direct.output);
}

}  // namespace
}  // namespace miravel
