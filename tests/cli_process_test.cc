// miravel-convert against other Miravels: locks, and many processes at once
// on the same files.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "convert/converters.h"
#include "tests/process.h"
#include "tests/test_util.h"

namespace miravel {
namespace {

using testing::ReadFile;
using testing::Sjis;

const std::vector<std::string> kOffice = {MIRAVEL_CONVERT_BINARY, "--link=office", "--type=schedule",
                                          "--mode=to-organizer"};

std::vector<std::string> Convert(const std::string& in, const std::string& out) {
  std::vector<std::string> args = kOffice;
  args.push_back(in);
  args.push_back(out);
  return args;
}

// A schedule of `n` entries, the last one telling `tag`.
std::string Schedule(int n, const std::string& tag = "") {
  std::string file = testing::InputHeaders(ScheduleZaurusToOrganizer);
  for (int i = 0; i < n; ++i) {
    file += Sjis(R"(" "," ","会議)" + std::to_string(i) + tag + R"(",97/03/15,10:00:00,11:00:00,"0")") +
            "\r\n";
  }
  return file;
}

class ProcessTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  std::string in = dir / "in.csv";
  std::string out = dir / "out.csv";
};

TEST_F(ProcessTest, LockedFilesFailTheirTestOpenAndStayAsTheyAre) {
  const std::string input = Schedule(1);
  testing::WriteFile(in, input);
  testing::WriteFile(out, "precious");
  for (const std::string& locked : {in, out}) {
    // This process stands for another Miravel that has the file open.
    int fd = ::open(locked.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    int code = testing::WaitFor(testing::Spawn(Convert(in, out), {.err = dir / "err"}));
    ::close(fd);
    EXPECT_EQ(code, locked == in ? 2 : 3);
    EXPECT_EQ(ReadFile(dir / "err"),
              locked == in ? "入力ファイルエラー: " + in + "は存在しません。もしくは壊れています。\n"
                           : "出力ファイルエラー: " + out + "でエラー発生\nDevice or resource busy\n");
    EXPECT_EQ(ReadFile(out), "precious");
    EXPECT_EQ(ReadFile(in), input);
  }
  EXPECT_EQ(testing::WaitFor(testing::Spawn(Convert(in, out))), 0);
  // A device is everyone's: another Miravel writing into /dev/null does not
  // keep this one out.
  int null = ::open("/dev/null", O_WRONLY);
  ASSERT_EQ(::flock(null, LOCK_EX), 0);
  EXPECT_EQ(testing::WaitFor(testing::Spawn(Convert(in, "/dev/null"))), 0);
  ::close(null);
}

// Each process its own files: every one converts, as one alone would.
TEST_F(ProcessTest, ManyAtOnceGiveWhatOneGives) {
  constexpr int kProcesses = 32;
  std::vector<pid_t> pids;
  for (int i = 0; i < kProcesses; ++i) {
    std::string name = dir / ("in" + std::to_string(i) + ".csv");
    testing::WriteFile(name, Schedule(5000, "-" + std::to_string(i)));
    pids.push_back(testing::Spawn(Convert(name, name + ".out")));
  }
  for (int i = 0; i < kProcesses; ++i) EXPECT_EQ(testing::WaitFor(pids[i]), 0) << i;
  for (int i = 0; i < kProcesses; ++i) {
    std::string name = dir / ("in" + std::to_string(i) + ".csv");
    ASSERT_EQ(testing::WaitFor(testing::Spawn(Convert(name, dir / "single.out"))), 0);
    EXPECT_EQ(ReadFile(name + ".out"), ReadFile(dir / "single.out")) << i;
  }
}

// One Miravel is converting into a file; many more, all reading one same
// input, race for that output. The first keeps it: every other one gets an
// open failure, and the output is the first one's alone.
TEST_F(ProcessTest, WritersRacingForOneOutputLeaveItToTheFirst) {
  const std::string fifo = dir / "slow.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  pid_t first = testing::Spawn(Convert(fifo, out));
  int feed = ::open(fifo.c_str(), O_WRONLY);  // meets the first one's open
  ASSERT_GE(feed, 0);
  // The first holds its output from its real open until its input ends.
  for (int i = 0; i < 500 && !testing::HoldsLock(first, out); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(testing::HoldsLock(first, out));

  constexpr int kRacers = 16;
  const std::string shared = Schedule(2000, "-shared");
  testing::WriteFile(in, shared);
  std::vector<pid_t> racers;
  for (int i = 0; i < kRacers; ++i) racers.push_back(testing::Spawn(Convert(in, out)));
  for (int i = 0; i < kRacers; ++i) {
    int code = testing::WaitFor(racers[i]);
    EXPECT_TRUE(code == 2 || code == 3) << i << ": exit " << code;
  }

  const std::string mine = Schedule(3000, "-first");
  ASSERT_EQ(::write(feed, mine.data(), mine.size()), static_cast<ssize_t>(mine.size()));
  ::close(feed);
  EXPECT_EQ(testing::WaitFor(first), 0);
  testing::WriteFile(dir / "alone.csv", mine);
  ASSERT_EQ(testing::WaitFor(testing::Spawn(Convert(dir / "alone.csv", dir / "alone.out"))), 0);
  EXPECT_EQ(ReadFile(out), ReadFile(dir / "alone.out"));
  EXPECT_EQ(ReadFile(in), shared);
}

}  // namespace
}  // namespace miravel
