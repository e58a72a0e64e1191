#include "request/request.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include <vector>

#include "convert/schedule.h"
#include "request/dispatch.h"
#include "tests/test_env.h"
#include "tests/test_util.h"

namespace miravel {
namespace {

using testing::CrLf;
using testing::ReadFile;
using testing::Sjis;
using testing::WriteFile;

struct Request {
  int link, type, mode;
  std::string in, out;
};

struct Executed {
  testing::RecordingUi ui;
  RequestResult result;
  const Message& Only() const { return testing::OnlyMessage(ui); }
};

Executed Execute(const Request& r, bool pi3000 = false) {
  testing::TestEnv env;
  env.FixDate({1997, 3, 9});
  Executed e;
  e.result = OnExecute({r.link, r.type, r.mode, r.in, r.out, pi3000}, e.ui, env);
  return e;
}

TEST(OnExecuteTest, ChecksInOrderAndStopsAtTheFirst) {
  const struct {
    Request settings;
    const char* text;
    const char* title;
  } cases[] = {
      {{-1, -1, -1, "", ""}, "リンクソフト名が未入力です", "入力エラー"},
      {{0, -1, -1, "", ""}, "データタイプが未入力です", "入力エラー"},
      {{1, 1, -1, "", ""}, "ZDTRANでは記念日データ変換できません。", "入力エラー"},
      {{1, 0, -1, "", ""}, "変換モードが未入力です", "入力エラー"},
      {{1, 2, 1, "", ""}, "入力ファイル名が未入力です", "入力エラー"},
      {{0, 0, 0, "x.csv", ""}, "出力ファイル名が未入力です", "入力エラー"},
      {{0, 0, 0, "same.csv", "same.csv"}, "入力／出力ファイル名は別にしてください", "ファイル名エラー"},
  };
  for (const auto& c : cases) {
    Executed e = Execute(c.settings);
    const Message& m = e.Only();
    EXPECT_EQ(m.text, c.text);
    EXPECT_EQ(m.title, c.title);
    EXPECT_EQ(m.flags, 48);
    EXPECT_TRUE(m.beep);
    EXPECT_EQ(m.outcome, Outcome::kCheckFailed);
    EXPECT_EQ(e.result.outcome, Outcome::kCheckFailed);
    EXPECT_EQ(e.ui.after_mismatch, 0);
  }
}

TEST(OnExecuteTest, BlankPathsAreNotEmpty) {
  testing::TempDir dir;
  EXPECT_EQ(Execute({0, 0, 0, " ", dir / "out.csv"}).Only().text, " は存在しません。もしくは壊れています。");
}

class RequestFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile(in, kGood); }
  const std::string kGood = testing::InputHeaders(ScheduleZaurusToOrganizer) +
                            CrLf({Sjis(R"(" "," ","会議",97/03/15,10:00:00,11:00:00,"0")")});
  testing::TempDir dir;
  std::string in = dir / "in.csv";
  std::string out = dir / "out.csv";
};

TEST_F(RequestFilesTest, FailedTestOpensNameThePathAndTouchNothingElse) {
  std::filesystem::create_directory(dir / "folder");
  const struct {
    std::string in, out;
    std::string text;
    const char* title;
  } cases[] = {
      {dir / "missing.csv", out, dir / "missing.csv" + "は存在しません。もしくは壊れています。",
       "入力ファイルエラー"},
      {dir / "folder", out, dir / "folder" + "は存在しません。もしくは壊れています。",
       "入力ファイルエラー"},
      {in, dir / "no/such.csv", dir / "no/such.csv" + "でエラー発生", "出力ファイルエラー"},
      {in, dir / "folder", dir / "folder" + "でエラー発生", "出力ファイルエラー"},
  };
  for (const auto& c : cases) {
    Executed e = Execute({0, 0, 0, c.in, c.out});
    const Message& m = e.Only();
    EXPECT_EQ(m.text, c.text);
    EXPECT_EQ(m.title, c.title);
    EXPECT_EQ(m.flags, 0);
    EXPECT_TRUE(m.beep);
    EXPECT_FALSE(std::filesystem::exists(out)) << c.text;
  }
  EXPECT_EQ(ReadFile(in), kGood);
}

TEST_F(RequestFilesTest, RefusesTwoNamesOfOneFile) {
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

TEST_F(RequestFilesTest, ReportsTheConvertedCount) {
  Executed e = Execute({0, 0, 0, in, out});
  const Message& m = e.Only();
  EXPECT_EQ(m.text, "1データが正常に変換されましました");
  EXPECT_EQ(m.title, "コンバート結果");
  EXPECT_EQ(m.flags, 0);
  EXPECT_FALSE(m.beep);
  EXPECT_EQ(m.outcome, Outcome::kConverted);
  EXPECT_EQ(e.result.records, 1);
  EXPECT_EQ(ReadFile(in), kGood);
}

TEST_F(RequestFilesTest, MalformedRecordNamesTheLastGoodAndTheBadRecord) {
  std::string record = Sjis(R"(" "," ","a",97/03/15,10:00:00,11:00:00,"0")");
  WriteFile(in, testing::InputHeaders(ScheduleZaurusToOrganizer) +
                    CrLf({record, record, record, record, record, "broken"}));
  Executed e = Execute({0, 0, 0, in, out});
  const Message& m = e.Only();
  EXPECT_EQ(e.result.records, 5);
  EXPECT_EQ(m.text,
            "5行までのデータは正常に変換されましました。6行のデータの内容にカンマが入って"
            "いるか、壊れています。以後のデータは変換しません。");
  EXPECT_EQ(m.title, "データーエラー");
  EXPECT_EQ(m.flags, 48);
  EXPECT_TRUE(m.beep);
}

TEST_F(RequestFilesTest, HeaderMismatchAsksTheFrontEndToEmptyItsInputField) {
  WriteFile(in, "not a header\r\n");
  Executed e = Execute({0, 0, 0, in, out}, true);
  const Message& m = e.Only();
  EXPECT_EQ(m.text, "項目フィールド異常です。データが違うか、項目フィールドが壊れています。");
  EXPECT_EQ(m.title, "入力ファイルエラー");
  EXPECT_EQ(m.flags, 48);
  EXPECT_TRUE(m.beep);
  EXPECT_EQ(e.ui.after_mismatch, 1);
  EXPECT_EQ(e.result.records, std::nullopt);  // no record was counted
  EXPECT_EQ(ReadFile(out), "");
}

TEST_F(RequestFilesTest, ZdtranActionListsAreNotSupportedAfterTheTestOpens) {
  for (int mode : {0, 1}) {
    Executed e = Execute({1, 2, mode, in, out});
    const Message& m = e.Only();
    EXPECT_EQ(m.text, "このVer.1.5ではZDTRAN形式はサポートしていません。");
    EXPECT_EQ(m.title, "インフォメーション");
    EXPECT_EQ(m.flags, 48);
    EXPECT_TRUE(m.beep);
    EXPECT_EQ(e.result.records, std::nullopt);
  }
  EXPECT_EQ(Execute({1, 2, 0, dir / "missing.csv", out}).Only().title, "入力ファイルエラー");
}

TEST_F(RequestFilesTest, FailureInsideTheConverterNamesFileAndReason) {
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
TEST_F(RequestFilesTest, FifosAreOpenedOnce) {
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

TEST(FindConverterTest, EveryRowOfTheTable) {
  const struct {
    int link, mode, type;
    const char* name;
  } cases[] = {
      {0, 0, 0, "ScheduleZaurusToOrganizer"},   {0, 0, 1, "AnniversaryZaurusToOrganizer"},
      {0, 0, 2, "ToDoZaurusToOrganizer"},       {0, 1, 0, "ScheduleOrganizerToZaurus"},
      {0, 1, 1, "AnniversaryOrganizerToZaurus"}, {0, 1, 2, "ToDoOrganizerToZaurus"},
      {1, 0, 0, "ScheduleZdtranToOrganizer"},   {1, 1, 0, "ScheduleOrganizerToZdtran"},
      // Any link or mode other than 0 counts as 1.
      {5, 0, 0, "ScheduleZdtranToOrganizer"},   {0, 7, 0, "ScheduleOrganizerToZaurus"},
      {1, 0, 2, nullptr},                       {1, 1, 2, nullptr},
  };
  for (const auto& c : cases) {
    const Converter* found = FindConverter(c.link, c.mode, c.type);
    if (c.name == nullptr) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr) << c.name;
      EXPECT_STREQ(found->name, c.name);
    }
  }
}

}  // namespace
}  // namespace miravel
