#include "convert/formats.h"

#include <gtest/gtest.h>

#include "convert/converters.h"
#include "tests/test_util.h"

namespace miravel {
namespace {

using testing::Sjis;

struct HeaderCase {
  std::string_view header;
  std::size_t bytes_with_line_end;
  const char* text;
};

TEST(FormatsTest, HeaderLinesAreTheirShiftJisBytes) {
  const HeaderCase cases[] = {
      {headers::kZaurusSchedule, 80,
       R"("S","アラーム","スケジュール内容","予定日","開始時間","終了時間","アラーム時間")"},
      {headers::kOrganizerSchedule, 70,
       R"("ｼｰｸﾚｯﾄ","ｶﾃｺﾞﾘ","開始日","終了日","内容","ｺｽﾄｺｰﾄﾞ","顧客ｺｰﾄﾞ","保留")"},
      {headers::kZdtranFirst, 46, R"("i","SCRT","TIM1","TIM2","ALRM","ALON","MEM1")"},
      {headers::kZdtranSecond, 90,
       R"("T","シークレット","開始時刻","終了時刻","アラーム時刻","アラーム設定","スケジュール内容")"},
      {headers::kZaurusAnniversary, 24, R"("S","月日","記念日内容")"},
      {headers::kOrganizerAnniversary, 72,
       R"("ｼｰｸﾚｯﾄ","ｶﾃｺﾞﾘ","開始日","内容","ｺｽﾄｺｰﾄﾞ","顧客ｺｰﾄﾞ","毎年表示","星座")"},
      {headers::kZaurusActionList, 74,
       R"("S","チェック","重要度","アクションリスト内容","処理日","期限日","記入日")"},
      {headers::kOrganizerToDo, 88,
       R"("ｼｰｸﾚｯﾄ","ｶﾃｺﾞﾘ","開始日","期日","内容","ｺｽﾄｺｰﾄﾞ","顧客ｺｰﾄﾞ","優先順位","終了日","状況")"},
  };
  for (const HeaderCase& c : cases) {
    EXPECT_EQ(c.header.size() + 1, c.bytes_with_line_end) << c.text;
    EXPECT_EQ(c.header, Sjis(c.text)) << c.text;
  }
}

TEST(FormatsTest, EachConverterCountsTheCommasOfItsInputHeader) {
  const struct {
    const Converter& converter;
    int commas;
    std::size_t input_headers, output_headers;
  } cases[] = {
      {ScheduleZaurusToOrganizer, 6, 1, 1},   {ScheduleOrganizerToZaurus, 7, 1, 1},
      {ScheduleZdtranToOrganizer, 6, 2, 1},   {ScheduleOrganizerToZdtran, 7, 1, 2},
      {AnniversaryZaurusToOrganizer, 2, 1, 1}, {AnniversaryOrganizerToZaurus, 7, 1, 1},
      {ToDoZaurusToOrganizer, 6, 1, 1},       {ToDoOrganizerToZaurus, 9, 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.converter.input->record_commas, c.commas) << c.converter.name;
    EXPECT_EQ(c.converter.input->header_count, c.input_headers) << c.converter.name;
    EXPECT_EQ(c.converter.output->header_count, c.output_headers) << c.converter.name;
  }
  EXPECT_EQ(CommaCount(headers::kZdtranSecond), 6);
  // The one list of converters holds these eight, each once.
  ASSERT_EQ(kConverters.size(), std::size(cases));
  for (std::size_t i = 0; i < kConverters.size(); ++i) {
    EXPECT_EQ(kConverters[i].converter, &cases[i].converter) << i;
  }
}

}  // namespace
}  // namespace miravel
