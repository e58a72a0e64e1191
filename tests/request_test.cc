/*
 * Runs whole conversion requests and checks what the front end is shown and what is left on disk.
 * Execute turns list positions into Settings, passes them to RunRequest with a TestEnv of its own,
 * and returns the recorded UI together with the result; Only() then fails the test unless exactly
 * one message was shown. The tests on RequestFilesTest begin with a fresh folder whose in.csv
 * holds one good record. FindConverter is checked by itself, without files.
 */
#include "request/request.h"

#include <gtest/gtest.h>

#include <vector>

#include "convert/converters.h"
#include "convert/schedule.h"
#include "tests/request_fixture.h"

namespace miravel {
namespace {

using testing::CrLf;
using testing::Execute;
using testing::Executed;
using testing::ReadFile;
using testing::Request;
using testing::RequestFilesTest;
using testing::Sjis;
using testing::WriteFile;

// The rows leave later settings missing too, so the text shown proves which check comes first. In
// {1, 1, -1, "", ""} the mode and both paths are missing as well, yet the refusal of anniversaries
// for ZDTRAN is what appears. No file is made for these rows: the checks need none.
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
    // The outcome is given twice, in the message and in the returned result, and the two must
    // agree.
    EXPECT_EQ(e.result.outcome, Outcome::kCheckFailed);
    EXPECT_EQ(e.ui.after_mismatch, 0);
  }
}

TEST(OnExecuteTest, BlankPathsAreNotEmpty) {
  testing::TempDir dir;
  // One space passes the check for an empty name and gets as far as the test open. The expected
  // text starts with that space, because the path is put into the message unchanged.
  EXPECT_EQ(Execute({0, 0, 0, " ", dir / "out.csv"}).Only().text, " は存在しません。もしくは壊れています。");
}


// The folder is a path that exists but cannot serve as a file, so it must be refused both as input
// and as output. The path comes first in each text, exactly as it was given.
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
    // In the first two rows `out` is a usable path, so its absence shows that a bad input stops
    // the request before the output is created.
    EXPECT_FALSE(std::filesystem::exists(out)) << c.text;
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

// Five good records and then a line without fields: the count stays at 5, and the message names
// both 5 and the record after it, 6. Conversion ends there, but what was converted before still
// counts.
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
  // The second argument sets pi3000 in the settings.
  Executed e = Execute({0, 0, 0, in, out}, true);
  const Message& m = e.Only();
  EXPECT_EQ(m.text, "項目フィールド異常です。データが違うか、項目フィールドが壊れています。");
  EXPECT_EQ(m.title, "入力ファイルエラー");
  EXPECT_EQ(m.flags, 48);
  EXPECT_TRUE(m.beep);
  EXPECT_EQ(e.ui.after_mismatch, 1);
  EXPECT_EQ(e.result.records, std::nullopt);  // no record was counted
  // ReadFile gives an empty string for a missing file too, so this shows that neither headers nor
  // records were written, not that the file exists.
  EXPECT_EQ(ReadFile(out), "");
}

// Type 2 with link 1 passes the checks of the settings, unlike type 1, and is refused later in
// both directions. The good files here let the test opens succeed, so that the refusal can be
// reached.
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
  // With the input missing the same request reports the file instead, which fixes the order: test
  // opens first, then the refusal.
  EXPECT_EQ(Execute({1, 2, 0, dir / "missing.csv", out}).Only().title, "入力ファイルエラー");
}



// A long run tells how far it has come as it reads, never past the end.
TEST_F(RequestFilesTest, TellsItsProgressAsItReads) {
  std::string record = Sjis(R"(" "," ","会議",97/03/15,10:00:00,11:00:00,"0")") + "\r\n";
  // Whole records are added until the input holds at least 3 MiB (3 << 20 is 3145728 bytes),
  // enough for the three or more reports expected below.
  std::string input = testing::InputHeaders(ScheduleZaurusToOrganizer);
  while (input.size() < (3u << 20)) input += record;
  WriteFile(in, input);
  Executed e = Execute({0, 0, 0, in, out});
  ASSERT_EQ(e.result.outcome, Outcome::kConverted);
  ASSERT_GE(e.ui.progress.size(), 3u);
  for (std::size_t i = 0; i < e.ui.progress.size(); ++i) {
    const Progress& p = e.ui.progress[i];
    EXPECT_EQ(p.input_size, input.size());
    EXPECT_LE(p.bytes_read, input.size());
    EXPECT_LE(p.records, *e.result.records);
    if (i > 0) {
      // The bytes must grow from one report to the next, so no report may repeat a position. The
      // record count may stand still between two reports, but not fall.
      EXPECT_GT(p.bytes_read, e.ui.progress[i - 1].bytes_read);
      EXPECT_GE(p.records, e.ui.progress[i - 1].records);
    }
  }
}

TEST(FindConverterTest, EveryRowOfTheTable) {
  using enum LinkFormat;
  using enum Direction;
  using enum DataType;
  // The fields stand in the order of FindConverter's parameters: link, mode, type. Request has
  // type before mode, so rows cannot be copied from one table to the other. A null name means that
  // no entry may be found.
  const struct {
    LinkFormat link;
    Direction mode;
    DataType type;
    const char* name;
  } cases[] = {
      {kOffice, kToOrganizer, kSchedule, "ScheduleZaurusToOrganizer"},
      {kOffice, kToOrganizer, kAnniversary, "AnniversaryZaurusToOrganizer"},
      {kOffice, kToOrganizer, kActionList, "ToDoZaurusToOrganizer"},
      {kOffice, kToZaurus, kSchedule, "ScheduleOrganizerToZaurus"},
      {kOffice, kToZaurus, kAnniversary, "AnniversaryOrganizerToZaurus"},
      {kOffice, kToZaurus, kActionList, "ToDoOrganizerToZaurus"},
      {kZdtran, kToOrganizer, kSchedule, "ScheduleZdtranToOrganizer"},
      {kZdtran, kToZaurus, kSchedule, "ScheduleOrganizerToZdtran"},
      {kZdtran, kToOrganizer, kActionList, nullptr},
      {kZdtran, kToZaurus, kActionList, nullptr},
      // A value that is no entry of its list is never taken for a neighbour.
      {static_cast<LinkFormat>(5), kToOrganizer, kSchedule, nullptr},
      {kOffice, static_cast<Direction>(7), kSchedule, nullptr},
  };
  for (const auto& c : cases) {
    const ConverterEntry* found = FindConverter(c.link, c.mode, c.type);
    if (c.name == nullptr) {
      EXPECT_EQ(found, nullptr);
    } else {
      // ASSERT, not EXPECT: it leaves the test before a null entry is dereferenced on the next
      // line.
      ASSERT_NE(found, nullptr) << c.name;
      EXPECT_STREQ(found->converter->name, c.name);
    }
  }
}

TEST(OnExecuteTest, RefusesChoicesThatAreNoEntryOfTheirList) {
  Settings s = Request{0, 0, 0, "in.csv", "out.csv"}.For();
  // The value is set after For(), since a list position goes through ChoiceAt and this one must
  // reach RunRequest as it is. It is answered like a link that was not chosen. The paths need not
  // exist, because the check fails before the files are opened.
  s.link = static_cast<LinkFormat>(5);
  testing::RecordingUi ui;
  EXPECT_EQ(RunRequest(s, ui).outcome, Outcome::kCheckFailed);
  EXPECT_EQ(testing::OnlyMessage(ui).text, "リンクソフト名が未入力です");
}

}  // namespace
}  // namespace miravel
