// The request where POSIX facts are needed: symbolic links, /dev/full and
// its English reason, FIFOs. Built on POSIX systems only.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include "tests/request_fixture.h"

namespace miravel {
namespace {

using testing::Execute;
using testing::Executed;
using testing::ReadFile;
using RequestPosixTest = testing::RequestFilesTest;

TEST_F(RequestPosixTest, RefusesTwoNamesOfOneFile) {
  std::filesystem::create_symlink(in, dir / "link.csv");
  std::filesystem::create_hard_link(in, dir / "hard.csv");
  for (const std::string& other :
       {dir / "./in.csv", dir / "link.csv", dir / "hard.csv", dir / "x/../in.csv"}) {
    std::filesystem::create_directory(dir / "x");
    EXPECT_EQ(Execute({0, 0, 0, in, other}).Only().text, "入力／出力ファイル名は別にしてください")
        << other;
    EXPECT_EQ(Execute({0, 0, 0, other, in}).Only().title, "ファイル名エラー") << other;
  }
  EXPECT_EQ(ReadFile(in), kGood);
}

TEST_F(RequestPosixTest, FailureInsideTheConverterNamesFileAndReason) {
  Executed e = Execute({0, 0, 0, in, "/dev/full"});
  const Message& m = e.Only();
  EXPECT_EQ(m.outcome, Outcome::kFileFailure);
  EXPECT_EQ(m.title, "ファイルエラー");
  EXPECT_EQ(m.flags, 48);
  EXPECT_TRUE(m.beep);
  EXPECT_EQ(m.text.rfind("/dev/full", 0), 0u) << m.text;
  EXPECT_NE(m.text.find("No space left on device"), std::string::npos) << m.text;
  EXPECT_EQ(ReadFile(in), kGood);
}

// A FIFO cannot be opened a second time and read anew: the test open's
// handle is the one converted from, and into.
TEST_F(RequestPosixTest, FifosAreOpenedOnce) {
  std::signal(SIGPIPE, SIG_IGN);  // a broken FIFO fails this test, not the process
  const std::string fifo_in = dir / "in.fifo", fifo_out = dir / "out.fifo";
  ASSERT_EQ(::mkfifo(fifo_in.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(fifo_out.c_str(), 0600), 0);
  std::thread writer([&] {  // everything at once, as `cat file > fifo` does
    int fd = ::open(fifo_in.c_str(), O_WRONLY);
    if (fd >= 0 && ::write(fd, kGood.data(), kGood.size()) < 0) ADD_FAILURE() << "write";
    if (fd >= 0) ::close(fd);
  });
  std::string received;
  std::thread reader([&] {
    int fd = ::open(fifo_out.c_str(), O_RDONLY);
    char buffer[4096];
    for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;) received.append(buffer, n);
    if (fd >= 0) ::close(fd);
  });
  Executed e = Execute({0, 0, 0, fifo_in, fifo_out});
  writer.join();
  reader.join();
  EXPECT_EQ(e.Only().text, "1データが正常に変換されましました");
  testing::Run direct = testing::RunConverter(ScheduleZaurusToOrganizer, kGood);
  EXPECT_EQ(received, direct.output);
}

// An open for writing says when it made the file; only an empty file
// that no one holds goes again, never what a name links to, a FIFO or a
// folder.
TEST(EnvPosixTest, WhatAnOpenMadeAndWhatMayGoAgain) {
  testing::TempDir dir;
  const std::string made = dir / "made.csv";
  std::unique_ptr<File> file;
  ASSERT_TRUE(DefaultEnv().Open(made, Access::kWrite, &file).ok());
  EXPECT_TRUE(file->created());
  ASSERT_TRUE(file->Close().ok());
  ASSERT_TRUE(DefaultEnv().Open(made, Access::kWrite, &file).ok());
  EXPECT_FALSE(file->created());
  // Held by another Miravel: it stays.
  EXPECT_FALSE(DefaultEnv().RemoveIfEmpty(made));
  ASSERT_TRUE(file->Close().ok());

  testing::WriteFile(dir / "full.csv", "x");
  testing::WriteFile(dir / "target.csv", "");
  std::filesystem::create_symlink(dir / "target.csv", dir / "link.csv");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder");
  const struct {
    std::string name;
    bool goes;
  } cases[] = {
      {made, true}, {dir / "full.csv", false}, {dir / "link.csv", false}, {dir / "fifo", false},
      {dir / "folder", false}, {dir / "missing.csv", false}, {"/dev/null", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DefaultEnv().RemoveIfEmpty(c.name), c.goes) << c.name;
    EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(c.name)), !c.goes && c.name != dir / "missing.csv")
        << c.name;
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "target.csv"));
}

TEST(ConvertPosixTest, AWriteFailureEndsTheRunNamingTheFile) {
  testing::TempDir dir;
  testing::WriteFile(dir / "in.csv", testing::InputHeaders(ScheduleZaurusToOrganizer));
  std::int64_t records = 0;
  ConvertEnd end = Convert(ScheduleZaurusToOrganizer, DefaultEnv(), dir / "in.csv", "/dev/full", {}, records);
  EXPECT_EQ(end.status.kind(), Status::Kind::kFailed);
  EXPECT_EQ(end.status.op(), Status::Op::kWrite);
  EXPECT_EQ(end.status.path(), "/dev/full");
  EXPECT_EQ(end.status.reason(), "No space left on device");
}

}  // namespace
}  // namespace miravel
