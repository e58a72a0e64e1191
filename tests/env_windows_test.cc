// The Env of Windows where Windows differs from POSIX: names in UTF-8, a
// file taken from everyone else while it is open, one file under the many
// names Windows gives it. Built for Windows only.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/env.h"
#include "tests/request_fixture.h"

namespace miravel {
namespace {

using testing::Execute;
using testing::ReadFile;
using WindowsEnvTest = testing::RequestFilesTest;

// u8string() gives UTF-8 whatever the system's code page is, where string() on Windows converts to
// that code page. Its char8_t string does not convert to std::string, so the bytes are copied as
// they are.
std::string Utf8Name(const std::filesystem::path& path) {
  std::u8string name = path.u8string();
  return {reinterpret_cast<const char*>(name.data()), name.size()};
}

TEST_F(WindowsEnvTest, AJapaneseNameIsAnInputAndAnOutput) {
  const std::filesystem::path from = dir.path() / std::filesystem::path(u8"予定.csv");
  const std::filesystem::path to = dir.path() / std::filesystem::path(u8"変換後の予定.csv");
  testing::WriteFile(from, kGood);
  EXPECT_EQ(Execute({0, 0, 0, Utf8Name(from), Utf8Name(to)}).Only().text,
            "1データが正常に変換されましました");
  EXPECT_EQ(ReadFile(to), testing::RunConverter(ScheduleZaurusToOrganizer, kGood).output);
}

TEST_F(WindowsEnvTest, AnOpenFileIsNobodyElses) {
  for (const std::string& taken : {in, out}) {
    testing::WriteFile(out, "precious");
    std::unique_ptr<File> held;
    ASSERT_TRUE(DefaultEnv().Open(taken, Access::kRead, &held).ok());
    // Both opens ask only to read and come from one process, yet the second is refused: the first
    // holds the file against this program as well.
    std::unique_ptr<File> second;
    EXPECT_FALSE(DefaultEnv().Open(taken, Access::kRead, &second).ok());
    testing::Executed e = Execute({0, 0, 0, in, out});
    EXPECT_EQ(e.result.outcome, taken == in ? Outcome::kInputOpenFailed : Outcome::kOutputOpenFailed);
    held->Close();  // until then, not even this test could read it
    // Whichever of the two files was refused, the request must leave what the output held.
    EXPECT_EQ(ReadFile(out), "precious");
  }
  EXPECT_EQ(Execute({0, 0, 0, in, out}).result.outcome, Outcome::kConverted);
}

TEST_F(WindowsEnvTest, OneFileUnderManyNames) {
  // A hard link has a name of its own, so comparing names, however normalised, would miss it.
  std::filesystem::create_hard_link(in, dir / "hard.csv");
  std::string folder = dir.path().string();
  for (const std::string& other : {folder + "\\.\\in.csv", folder + "\\IN.CSV", folder + "/in.csv",
                                   dir / "hard.csv"}) {
    EXPECT_EQ(Execute({0, 0, 0, in, other}).Only().text, "入力／出力ファイル名は別にしてください")
        << other;
    // The other name is tried as the output and then as the input. A conversion that went ahead
    // either way would write over its own input, which the last check rules out.
    EXPECT_EQ(Execute({0, 0, 0, other, in}).Only().title, "ファイル名エラー") << other;
  }
  EXPECT_EQ(ReadFile(in), kGood);
}

TEST_F(WindowsEnvTest, AFolderIsNoInputAndReasonsAreTheSystems) {
  EXPECT_EQ(Execute({0, 0, 0, dir.path().string(), out}).result.outcome, Outcome::kInputOpenFailed);
  std::unique_ptr<File> missing;
  Status s = DefaultEnv().Open(dir / "missing.csv", Access::kRead, &missing);
  EXPECT_FALSE(s.ok());
  EXPECT_FALSE(s.reason().empty());
}

// An open for writing says when it made the file; only an empty file
// that no one holds goes again.
TEST_F(WindowsEnvTest, WhatAnOpenMadeAndWhatMayGoAgain) {
  std::unique_ptr<File> file;
  ASSERT_TRUE(DefaultEnv().Open(out, Access::kWrite, &file).ok());
  EXPECT_TRUE(file->created());
  EXPECT_FALSE(DefaultEnv().RemoveIfEmpty(out));  // held by another Miravel
  ASSERT_TRUE(file->Close().ok());
  ASSERT_TRUE(DefaultEnv().Open(out, Access::kWrite, &file).ok());
  EXPECT_FALSE(file->created());
  ASSERT_TRUE(file->Close().ok());
  std::filesystem::create_directory(dir / "folder");
  const struct {
    std::string name;
    bool goes;
  } cases[] = {{out, true}, {in, false}, {dir / "folder", false}, {dir / "missing.csv", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(DefaultEnv().RemoveIfEmpty(c.name), c.goes) << c.name;
    EXPECT_EQ(std::filesystem::exists(c.name), !c.goes && c.name != dir / "missing.csv") << c.name;
  }
}

}  // namespace
}  // namespace miravel
