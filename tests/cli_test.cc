// miravel-convert, run as a user runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "convert/schedule.h"
#include "tests/test_util.h"

namespace miravel {
namespace {

using testing::CrLf;
using testing::ReadFile;
using testing::Sjis;

struct Result {
  int exit_code;
  std::string out, err;
};

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteFile(in, testing::InputHeaders(ScheduleZaurusToOrganizer) +
                               CrLf({Sjis(R"(" "," ","会議",97/03/15,10:00:00,11:00:00,"0")")}));
  }

  Result Run(const std::string& args) {
    std::string command = std::string(MIRAVEL_CONVERT_BINARY) + " " + args + " >" +
                          (dir / "stdout") + " 2>" + (dir / "stderr");
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(dir / "stdout"),
            ReadFile(dir / "stderr")};
  }

  testing::TempDir dir;
  std::string in = dir / "in.csv";
  std::string out = dir / "out.csv";
};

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

TEST_F(CliTest, EachOutcomeHasItsExitCodeAndOneLineOnStderr) {
  testing::WriteFile(dir / "bad.csv", "x\r\n");
  testing::WriteFile(dir / "broken.csv",
                     testing::InputHeaders(ScheduleZaurusToOrganizer) + "broken\r\n");
  const std::string office = "--link=office --type=schedule --mode=to-organizer ";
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
       "出力ファイルエラー: " + dir / "no/out.csv" + "でエラー発生\n"},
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
  Result full = Run(office + in + " /dev/full");
  EXPECT_EQ(full.exit_code, 7);
  EXPECT_NE(full.err.find("/dev/full"), std::string::npos) << full.err;
  EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;
}

TEST_F(CliTest, BadUsageTouchesNoFile) {
  const std::string office = "--link=office --type=schedule --mode=to-organizer ";
  for (const std::string& args :
       {std::string(), "--frobnicate " + in + " " + out, "--link=lotus " + in + " " + out,
        "--type=3 " + in + " " + out, office + "--run-date=1997-02-29 " + in + " " + out,
        office + "--run-date=97-03-09 " + in + " " + out,
        office + in + " " + out + " " + dir / "third.csv"}) {
    Result r = Run(args);
    EXPECT_EQ(r.exit_code, 64) << args;
    EXPECT_NE(r.err.find("Usage: miravel-convert"), std::string::npos) << args;
    EXPECT_FALSE(std::filesystem::exists(out)) << args;
  }
}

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
