/*
 * Runs conversion requests from the dialog's settings to the single message they show, following a
 * request's own order: checks of the settings, test opens of input and output, the header, then
 * the records. Execute covers the plain runs on the fixture's folder, whose in.csv holds one good
 * record; tests that need a failing open, an interruption or another front build their own TestEnv
 * and RecordingUi. Message texts are compared literally, so a reworded message must be changed
 * here too. The progress text, the shell quoting and the converter table are tested directly,
 * without a run.
 */
#include "request/request.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "convert/converters.h"
#include "request/progress_text.h"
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

// Each row leaves several things wrong or has just got past the check before, so its text shows
// which check comes first. {1, 1, -1} lacks a mode as well, yet ZDTRAN's refusal of anniversaries
// wins. {1, 2, 1} gets as far as the empty input name, so ZDTRAN action lists are not turned down
// at this stage.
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
    // The front end is asked to empty its input field after a header mismatch, not after a failed
    // check.
    EXPECT_EQ(e.ui.after_mismatch, 0);
  }
}

// A name of one space passes the check for an empty name and fails later, at the input's test
// open, so the message begins with that space.
TEST(OnExecuteTest, BlankPathsAreNotEmpty) {
  testing::TempDir dir;
  EXPECT_EQ(Execute({0, 0, 0, " ", dir / "out.csv"}).Only().text, " は存在しません。もしくは壊れています。");
}


// The first two rows fail at the input, the last two at the output with a good input. A folder
// fails in either place just as a missing path does.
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
    // Only the first line is compared here, since an output that does not open adds the system's
    // reason after a line break.
    EXPECT_EQ(m.text.substr(0, m.text.find('\n')), c.text);
    EXPECT_EQ(m.title, c.title);
    EXPECT_EQ(m.flags, 0);
    EXPECT_TRUE(m.beep);
    // In the first two rows `out` is the requested output: a failed input open must not have left
    // it behind.
    EXPECT_FALSE(std::filesystem::exists(out)) << c.text;
  }
  EXPECT_EQ(ReadFile(in), kGood);
}


// The output's message word for word, then the system's own reason for
// the open on a line of its own: what to fix is told apart.
TEST_F(RequestFilesTest, AnOutputThatDoesNotOpenSaysWhy) {
  std::filesystem::create_directory(dir / "folder");
  WriteFile(out, "precious");
  std::unique_ptr<File> held;  // another Miravel's
  const struct {
    const char* name;
    std::string out;
    int write_protected;  // the system's error for a file that may not be written; 0: none
    bool in_use;
  } cases[] = {
      {"a missing folder", dir / "no/such.csv", 0, false},
      {"a folder", dir / "folder", 0, false},
      {"a write-protected file", out, EACCES, false},
      {"a file in use", out, 0, true},
  };
  // Collected over the rows so that they can be compared with one another at the end.
  std::vector<std::string> reasons;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.in_use) {
      // Held through the probe below and through the run, so both meet a file in use.
      ASSERT_TRUE(DefaultEnv().Open(c.out, Access::kWrite, &held).ok());
    }
    std::unique_ptr<File> tried;
    // The expected reason is not spelled out, as its words depend on the system. It is strerror's
    // text for the injected error, or whatever the same open, tried here first, gives as its
    // reason.
    std::string reason = c.write_protected != 0 ? std::strerror(c.write_protected)
                                                : DefaultEnv().Open(c.out, Access::kWrite, &tried).reason();
    ASSERT_FALSE(reason.empty());
    testing::TestEnv env;
    // The second open of a run is the output's test open, after the input's. An injected error
    // works for root too, whom permission bits would not stop.
    if (c.write_protected != 0) env.FailNth(testing::FaultOp::kOpen, 2, c.write_protected);
    testing::RecordingUi ui;
    EXPECT_EQ(RunRequest(Request{0, 0, 0, in, c.out}.For(), ui, env).outcome, Outcome::kOutputOpenFailed);
    const Message& m = testing::OnlyMessage(ui);
    EXPECT_EQ(m.text, c.out + "でエラー発生\n" + reason);
    EXPECT_EQ(m.title, "出力ファイルエラー");
    reasons.push_back(reason);
    // Let go only after the run has been checked; closing it earlier would make the output free to
    // open.
    if (held) held->Close();
    held.reset();
  }
  // A set drops duplicates, so the sizes agree only when all reasons differ: two alike among the
  // four would give 3 against 4.
  EXPECT_EQ(std::set<std::string>(reasons.begin(), reasons.end()).size(), reasons.size());
  // The file in use was opened for writing by this test and still holds its text, so an open for
  // writing does not by itself cut a file.
  EXPECT_EQ(ReadFile(out), "precious");
}

// A run that writes nothing takes back the file its test open made, and
// leaves one that was there as it was; a run that writes keeps its file.
TEST_F(RequestFilesTest, ARunThatWritesNothingLeavesNoFileItMade) {
  // The right column names, but as UTF-8 bytes where Shift-JIS is expected, so the header does not
  // match.
  const std::string utf8_header =
      R"("S","アラーム","スケジュール内容","予定日","開始時間","終了時間","アラーム時間")" "\r\n";
  const std::string headers = testing::InputHeaders(ScheduleZaurusToOrganizer);
  const struct {
    const char* name;
    std::string input;
    Request request;
    // Arms a failure on the environment before the run; null leaves the run undisturbed.
    std::function<void(testing::TestEnv&)> fault;
    bool writes;
    std::optional<OutputKind> kind = std::nullopt;
  } cases[] = {
      {"a header mismatch", "not a header\r\n", {0, 0, 0, in, out}, nullptr, false},
      {"an input in UTF-8", utf8_header, {0, 0, 0, in, out}, nullptr, false},
      {"an empty input", "", {0, 0, 0, in, out}, nullptr, false},
      {"ZDTRAN action lists", kGood, {1, 2, 0, in, out}, nullptr, false},
      {"interrupted before writing", kGood, {0, 0, 0, in, out},
       [](testing::TestEnv& env) { env.InterruptNth(testing::FaultOp::kRead, 1, 2); }, false},
      {"the input taken after its test open", kGood, {0, 0, 0, in, out},
       [](testing::TestEnv& env) { env.FailNth(testing::FaultOp::kOpen, 3, EBUSY); }, false},
      {"the header alone", headers, {0, 0, 0, in, out}, nullptr, true},
      {"a conversion", kGood, {0, 0, 0, in, out}, nullptr, true},
      // No record is no byte of JSON Lines, and still the run's result.
      {"the header alone as JSON Lines", headers, {0, 0, 0, in, out}, nullptr, true, OutputKind::kJson},
  };
  for (const auto& c : cases) {
    // Every case runs twice, once with no output file and once over a file holding "precious",
    // because taking back a new file and sparing an old one are separate promises.
    for (bool there : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.name << (there ? ", into a file that was there" : ""));
      WriteFile(in, c.input);
      // The cases share one output name, so what the last run left has to go before this one is
      // judged.
      std::filesystem::remove(out);
      if (there) WriteFile(out, "precious");
      testing::TestEnv env;
      if (c.fault) c.fault(env);
      testing::RecordingUi ui;
      Settings settings = c.request.For();
      settings.output_kind = c.kind;
      RunRequest(settings, ui, env);
      // Tested before `writes`, which is also true for this row: with no records JSON Lines has no
      // header to look for. The file must exist and be empty, even where "precious" stood before.
      if (c.kind) {
        EXPECT_TRUE(std::filesystem::exists(out));
        EXPECT_EQ(ReadFile(out), "");
      } else if (c.writes) {
        EXPECT_NE(ReadFile(out).find(testing::OutputHeaders(ScheduleZaurusToOrganizer)), std::string::npos);
      } else if (there) {
        EXPECT_EQ(ReadFile(out), "precious");
      } else {
        EXPECT_FALSE(std::filesystem::exists(out));
      }
    }
  }
}

// The header line is not counted: the fixture's input has a header and one record, and the count
// is 1. Success is also the case without a beep and with flags 0.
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

// The numbers in the message count records from 1 after the header. Five good records and a broken
// sixth give "5行" and "6行", and the result keeps the five that were converted.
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
  // One request to empty the field, and no record count at all: an empty count is different from a
  // run that converted 0 records.
  EXPECT_EQ(e.ui.after_mismatch, 1);
  EXPECT_EQ(e.result.records, std::nullopt);  // no record was counted
}

// An input in UTF-8 is told to be one, after the mismatch's own text, with
// what to do in the world of the front that shows it.
TEST_F(RequestFilesTest, AnInputInUtf8IsToldWhatToDoWhereTheMessageIsRead) {
  const std::string header =
      R"("S","アラーム","スケジュール内容","予定日","開始時間","終了時間","アラーム時間")" "\r\n";
  const std::string note = "はUTF-8で書かれているようです。MiravelはShift-JIS（コードページ932）のファイルを読みます。";
  const struct {
    Front front;
    bool marked;
    std::vector<std::string> says;
    std::vector<std::string> never;
  } cases[] = {
      {Front::kDialog, false, {"「名前を付けて保存」", "「ANSI」", "入力にして"}, {"iconv", "powershell"}},
      {Front::kPage, true, {"「名前を付けて保存」", "「CSV (コンマ区切り)」", "選んで"}, {"iconv", "powershell"}},
      {Front::kWindowsCommandLine, false,
       {"\npowershell -NoProfile -Command \"[IO.File]::WriteAllText('新しい名前.csv', [IO.File]::ReadAllText('" +
        in + "'), [Text.Encoding]::GetEncoding(932))\""},
       {"iconv"}},
      {Front::kPosixCommandLine, false, {"\niconv -f UTF-8 -t CP932 '" + in + "' > 新しい名前.csv"}, {"tail"}},
      {Front::kPosixCommandLine, true, {"\ntail -c +4 '" + in + "' | iconv -f UTF-8 -t CP932 > 新しい名前.csv"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.front) << (c.marked ? " with a mark" : ""));
    // EF BB BF is the UTF-8 byte order mark. It is three bytes long, which is why the marked POSIX
    // row expects "tail -c +4", output from the fourth byte on, and the unmarked row no tail.
    WriteFile(in, (c.marked ? "\xEF\xBB\xBF" : "") + header);
    testing::TestEnv env;
    testing::RecordingUi ui;
    ui.where = c.front;
    RunRequest(Request{0, 0, 0, in, out}.For(), ui, env);
    const std::string& text = testing::OnlyMessage(ui).text;
    // The part common to all fronts: the mismatch text, the file's name with the note, and a line
    // break. The advice that follows depends on ui.where and is searched piece by piece.
    const std::string lead = "項目フィールド異常です。データが違うか、項目フィールドが壊れています。\n" + in + note + "\n";
    ASSERT_EQ(text.substr(0, lead.size()), lead);
    for (const std::string& said : c.says) EXPECT_NE(text.find(said), std::string::npos) << said << "\n" << text;
    for (const std::string& not_said : c.never) EXPECT_EQ(text.find(not_said), std::string::npos) << text;
  }
}

// A name is quoted whole for the shell of the line that names it.
TEST(Utf8AdviceTest, QuotesTheNameForItsShell) {
  // Nothing can be escaped inside single quotes in a POSIX shell, so the name's quote becomes
  // '\'': close, an escaped quote, open again. PowerShell doubles it instead, giving it''s.
  EXPECT_NE(Utf8Advice(Front::kPosixCommandLine, "/tmp/it's a.csv", false).find("'/tmp/it'\\''s a.csv'"),
            std::string::npos);
  EXPECT_NE(Utf8Advice(Front::kWindowsCommandLine, "C:\\it's a.csv", false).find("ReadAllText('C:\\it''s a.csv')"),
            std::string::npos);
}

// Both directions pass the checks and the test opens, and are then refused without a record count.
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
  // With a missing input the file error comes first, which shows that the input is opened before
  // the format is refused.
  EXPECT_EQ(Execute({1, 2, 0, dir / "missing.csv", out}).Only().title, "入力ファイルエラー");
}



// A long run tells how far it has come as it reads, never past the end.
TEST_F(RequestFilesTest, TellsItsProgressAsItReads) {
  std::string record = Sjis(R"(" "," ","会議",97/03/15,10:00:00,11:00:00,"0")") + "\r\n";
  std::string input = testing::InputHeaders(ScheduleZaurusToOrganizer);
  while (input.size() < (3u << 20)) input += record;
  // At least 3 MiB (3u << 20 is 3,145,728 bytes) of good records, enough for the three or more
  // reports expected below.
  WriteFile(in, input);
  Executed e = Execute({0, 0, 0, in, out});
  ASSERT_EQ(e.result.outcome, Outcome::kConverted);
  ASSERT_GE(e.ui.progress.size(), 3u);
  for (std::size_t i = 0; i < e.ui.progress.size(); ++i) {
    const Progress& p = e.ui.progress[i];
    EXPECT_EQ(p.input_size, input.size());
    EXPECT_LE(p.bytes_read, input.size());
    // A report may lag behind the final count but must not run ahead of it.
    EXPECT_LE(p.records, *e.result.records);
    if (i > 0) {
      // Bytes must grow from one report to the next, so a repeated report fails; the record count
      // may stand still between two.
      EXPECT_GT(p.bytes_read, e.ui.progress[i - 1].bytes_read);
      EXPECT_GE(p.records, e.ui.progress[i - 1].records);
    }
  }
}

TEST(ProgressText, CountsAndSizes) {
  const struct {
    std::optional<Progress> progress;
    const char* records;
    const char* bytes;
    int percent;
  } cases[] = {
      {std::nullopt, "0データ", "0.0 MB 読み込み済み", -1},
      {Progress{-1, 4096, 8192}, "0データ", "0.0 MB / 0.0 MB 読み込み済み", 50},
      {Progress{1234567, 12'300'000, 295'000'000}, "1,234,567データ", "12.3 MB / 295.0 MB 読み込み済み", 4},
      {Progress{999, 5'000'000, std::nullopt}, "999データ", "5.0 MB 読み込み済み", -1},
      {Progress{1000, 9, 0}, "1,000データ", "0.0 MB 読み込み済み", -1},  // an empty pipe's size
  };
  for (const auto& c : cases) {
    ProgressText text = DescribeProgress(c.progress);
    EXPECT_EQ(text.records, c.records);
    EXPECT_EQ(text.bytes, c.bytes);
    EXPECT_EQ(text.percent, c.percent);
  }
}

TEST(FindConverterTest, EveryRowOfTheTable) {
  using enum LinkFormat;
  using enum Direction;
  using enum DataType;
  // The columns stand in the order of FindConverter's arguments, link, direction, type, whereas
  // Request puts the type before the mode. A null name marks a combination without a converter.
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
      // ASSERT leaves the test here on null, before the next line reads through the pointer.
      ASSERT_NE(found, nullptr) << c.name;
      EXPECT_STREQ(found->converter->name, c.name);
    }
  }
}

// The bad link is put in after For(), past the list lookup. It gets the same message as no choice
// at all, and the run stops at the checks, so the two file names need not exist.
TEST(OnExecuteTest, RefusesChoicesThatAreNoEntryOfTheirList) {
  Settings s = Request{0, 0, 0, "in.csv", "out.csv"}.For();
  s.link = static_cast<LinkFormat>(5);
  testing::RecordingUi ui;
  EXPECT_EQ(RunRequest(s, ui).outcome, Outcome::kCheckFailed);
  EXPECT_EQ(testing::OnlyMessage(ui).text, "リンクソフト名が未入力です");
}

}  // namespace
}  // namespace miravel
