// The preview's rows, as both windows show them: counted by its thread,
// read page by page in any order, malformed ones with their line and
// reason, and what it says where there is nothing to show.
#include "app/model/preview_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/io/line_reader.h"
#include "tests/test_util.h"

namespace miravel {
namespace {

using testing::TempDir;

Settings ZaurusSchedule(const std::string& path) {
  Settings s;
  s.link = LinkFormat::kOffice;
  s.data_type = DataType::kSchedule;
  s.direction = Direction::kToOrganizer;
  s.input_path = path;
  return s;
}

std::string Header() { return std::string(headers::kZaurusSchedule) + "\r\n"; }
std::string Good(int i) {
  return "\" \",\" \",\"r" + std::to_string(i) + "\",97/03/15,10:00:00,11:30:00,\"0\"\r\n";
}

// What kind of line record i is in a file of them.
enum class Kind { kGood, kCommas, kDate, kTooLong };
struct Planned {
  int index;
  Kind kind;
};

std::string Line(int i, Kind kind) {
  switch (kind) {
    case Kind::kGood: return Good(i);
    case Kind::kCommas: return "\" \",\" \",\"a,b\",97/03/15,10:00:00,11:30:00,\"0\"\r\n";
    case Kind::kDate: return "\" \",\" \",\"x\",97/02/30,10:00:00,11:30:00,\"0\"\r\n";
    case Kind::kTooLong: return "\" \",\" \",\"" + std::string(LineReader::kMaxLine + 10, 'x') + "\"\r\n";
  }
  return {};
}

class PreviewModelTest : public ::testing::Test {
 protected:
  std::string Write(int records, const std::vector<Planned>& plan, const std::string& tail = {}) {
    std::string file = Header();
    for (int i = 0; i < records; ++i) {
      Kind kind = Kind::kGood;
      for (const Planned& p : plan) kind = p.index == i ? p.kind : kind;
      file += Line(i, kind);
    }
    std::string path = (dir_.path() / "schedule.csv").string();
    testing::WriteFile(path, file + tail);
    return path;
  }
  std::unique_ptr<PreviewModel> Open(const Settings& s, std::size_t marks_held = PreviewModel::kMarksHeld) {
    std::string why;
    std::unique_ptr<PreviewModel> model = PreviewModel::Open(s, DefaultEnv(), &why, marks_held);
    EXPECT_NE(model, nullptr) << why;
    if (model) model->WaitCounted();
    return model;
  }
  void ExpectRowsInAnyOrder(std::size_t marks_held);
  TempDir dir_;
};

// Rows asked for out of order, across pages and past those held, each
// the record of its line; malformed ones marked with their reason; and
// a page that follows a line too long to know where it ended. With few
// marks held (21 pages, 4 or 5 marks), a page is read from one before it.
TEST_F(PreviewModelTest, RowsComeFromTheirPagesInAnyOrder) {
  for (std::size_t marks_held : {PreviewModel::kMarksHeld, std::size_t{5}, std::size_t{4}}) {
    SCOPED_TRACE(marks_held);
    ExpectRowsInAnyOrder(marks_held);
  }
}

void PreviewModelTest::ExpectRowsInAnyOrder(std::size_t marks_held) {
  constexpr int kRecords = 1300;
  const std::vector<Planned> plan = {{63, Kind::kCommas}, {64, Kind::kDate}, {127, Kind::kTooLong},
                                     {1299, Kind::kCommas}};
  auto model = Open(ZaurusSchedule(Write(kRecords, plan)), marks_held);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->rows(), kRecords);
  EXPECT_EQ(model->first_problem_line(), 65u);
  EXPECT_EQ(model->ColumnNames(), (std::vector<std::string>{"S", "アラーム", "スケジュール内容", "予定日", "開始時間",
                                                            "終了時間", "アラーム時間"}));
  for (int i : {1299, 0, 64, 128, 1000, 63, 127, 5, 700, 1298, 129, 300, 400, 500, 600, 800, 900, 62, 65}) {
    const RecordRow& row = model->Row(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(row.line, static_cast<std::uint64_t>(i + 2));
    Kind kind = Kind::kGood;
    for (const Planned& p : plan) kind = p.index == i ? p.kind : kind;
    if (kind == Kind::kGood) {
      EXPECT_FALSE(row.malformed);
      EXPECT_EQ(row.cells, (std::vector<std::string>{"", " ", "r" + std::to_string(i), "1997-03-15",
                                                     "1997-03-15T10:00:00", "1997-03-15T11:30:00", "0"}));
      continue;
    }
    EXPECT_TRUE(row.malformed);
    EXPECT_TRUE(row.cells.empty());
    const char* word = kind == Kind::kCommas ? "commas" : kind == Kind::kDate ? "date" : "too long";
    EXPECT_EQ(row.word, word);
    EXPECT_FALSE(row.reason.empty());
  }
  EXPECT_EQ(model->Row(64).reason, "予定日「97/02/30」は暦にない日付です");
  // As the windows show them: the reason in the text column alone.
  EXPECT_EQ(model->Cell(63, 2), "× カンマが6個のところ7個あります");
  EXPECT_EQ(model->Cell(63, 0), "");
  EXPECT_EQ(model->Tip(63), "65行目: カンマが6個のところ7個あります");
  EXPECT_EQ(model->Cell(62, 3), "1997-03-15");
  EXPECT_EQ(model->Tip(62), "");
  EXPECT_EQ(model->Title(), "schedule.csv — 1300件・最初の問題は65行目");
}

TEST_F(PreviewModelTest, AMarkThatEndsTheInputEarlyIsTheLastRow) {
  auto model = Open(ZaurusSchedule(Write(3, {}, "\x1A" "after")));
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(model->rows(), 4);
  EXPECT_FALSE(model->Row(2).malformed);
  const RecordRow& last = model->Row(3);
  EXPECT_TRUE(last.malformed);
  EXPECT_EQ(last.word, "end mark");
  EXPECT_EQ(last.line, 5u);
  EXPECT_EQ(model->first_problem_line(), 5u);
}

TEST_F(PreviewModelTest, AHeaderThatDoesNotMatchShowsNoRows) {
  std::string path = (dir_.path() / "other.csv").string();
  testing::WriteFile(path, std::string(headers::kOrganizerSchedule) + "\r\n" + Good(1));
  auto model = Open(ZaurusSchedule(path));
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->rows(), 0);
  EXPECT_NE(model->Title().find("項目フィールド異常"), std::string::npos) << model->Title();
}

// What stops a preview before it opens: the dialog's own checks, a
// calendar, a file that is not there.
TEST_F(PreviewModelTest, WhatCannotBeShownSaysWhy) {
  Settings no_link = ZaurusSchedule(Write(1, {}));
  no_link.link.reset();
  Settings no_input = ZaurusSchedule("");
  Settings calendar = ZaurusSchedule((dir_.path() / "cal.ics").string());
  Settings missing = ZaurusSchedule((dir_.path() / "missing.csv").string());
  struct Case {
    Settings settings;
    std::string says;
  } cases[] = {{no_link, "リンク"}, {no_input, "入力"}, {calendar, "iCalendar"}, {missing, "missing.csv"}};
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(PreviewModel::Open(c.settings, DefaultEnv(), &why), nullptr);
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
  }
}

}  // namespace
}  // namespace miravel
