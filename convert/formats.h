// The eight CSV file formats as the frame sees them: their header lines and
// how many commas each record line of them holds.
#ifndef MIRAVEL_CONVERT_FORMATS_H_
#define MIRAVEL_CONVERT_FORMATS_H_

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "convert/sjis_literal.h"

namespace miravel {

struct Format {
  // Header lines in file order, each without its line end. Only ZDTRAN
  // schedules have a second one.
  std::string_view header[2];
  std::size_t header_count;
  // A record has exactly as many commas as the (first) header line.
  int record_commas;
};

namespace headers {
inline constexpr auto kZaurusSchedule = Sjis(
    R"("S","アラーム","スケジュール内容","予定日","開始時間","終了時間","アラーム時間")");
inline constexpr auto kOrganizerSchedule = Sjis(
    R"("ｼｰｸﾚｯﾄ","ｶﾃｺﾞﾘ","開始日","終了日","内容","ｺｽﾄｺｰﾄﾞ","顧客ｺｰﾄﾞ","保留")");
inline constexpr auto kZdtranFirst = Sjis(
    R"("i","SCRT","TIM1","TIM2","ALRM","ALON","MEM1")");
inline constexpr auto kZdtranSecond = Sjis(
    R"("T","シークレット","開始時刻","終了時刻","アラーム時刻","アラーム設定","スケジュール内容")");
inline constexpr auto kZaurusAnniversary = Sjis(R"("S","月日","記念日内容")");
inline constexpr auto kOrganizerAnniversary = Sjis(
    R"("ｼｰｸﾚｯﾄ","ｶﾃｺﾞﾘ","開始日","内容","ｺｽﾄｺｰﾄﾞ","顧客ｺｰﾄﾞ","毎年表示","星座")");
inline constexpr auto kZaurusActionList = Sjis(
    R"("S","チェック","重要度","アクションリスト内容","処理日","期限日","記入日")");
inline constexpr auto kOrganizerToDo = Sjis(
    R"("ｼｰｸﾚｯﾄ","ｶﾃｺﾞﾘ","開始日","期日","内容","ｺｽﾄｺｰﾄﾞ","顧客ｺｰﾄﾞ","優先順位","終了日","状況")");
}  // namespace headers

constexpr int CommaCount(std::string_view s) {
  return static_cast<int>(std::count(s.begin(), s.end(), ','));
}

inline constexpr Format kZaurusScheduleFormat{
    {headers::kZaurusSchedule}, 1, CommaCount(headers::kZaurusSchedule)};
inline constexpr Format kOrganizerScheduleFormat{
    {headers::kOrganizerSchedule}, 1, CommaCount(headers::kOrganizerSchedule)};
inline constexpr Format kZdtranScheduleFormat{
    {headers::kZdtranFirst, headers::kZdtranSecond}, 2,
    CommaCount(headers::kZdtranFirst)};
inline constexpr Format kZaurusAnniversaryFormat{
    {headers::kZaurusAnniversary}, 1, CommaCount(headers::kZaurusAnniversary)};
inline constexpr Format kOrganizerAnniversaryFormat{
    {headers::kOrganizerAnniversary}, 1,
    CommaCount(headers::kOrganizerAnniversary)};
inline constexpr Format kZaurusActionListFormat{
    {headers::kZaurusActionList}, 1, CommaCount(headers::kZaurusActionList)};
inline constexpr Format kOrganizerToDoFormat{
    {headers::kOrganizerToDo}, 1, CommaCount(headers::kOrganizerToDo)};

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_FORMATS_H_
