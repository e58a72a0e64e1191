// The seven CSV file formats as the frame sees them: their header lines,
// how many commas each record line of them holds, and how their records
// are read as items.
#ifndef MIRAVEL_CONVERT_FORMATS_H_
#define MIRAVEL_CONVERT_FORMATS_H_

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "convert/item.h"
#include "convert/sjis_literal.h"

namespace miravel {

struct Format {
  // A short name for scripts and reports: "zaurus-schedule".
  std::string_view key;
  // Header lines in file order, each without its line end. Only ZDTRAN
  // schedules have a second one.
  std::string_view header[2];
  std::size_t header_count;
  // A record has exactly as many commas as the (first) header line.
  int record_commas;
  ReadItem read_item;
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

constexpr Format MakeFormat(std::string_view key, ReadItem read_item, std::string_view header,
                            std::string_view second_header = {}) {
  return {key, {header, second_header}, second_header.empty() ? 1u : 2u, CommaCount(header),
          read_item};
}

inline constexpr Format kZaurusScheduleFormat =
    MakeFormat("zaurus-schedule", ReadZaurusScheduleItem, headers::kZaurusSchedule);
inline constexpr Format kOrganizerScheduleFormat =
    MakeFormat("organizer-schedule", ReadOrganizerScheduleItem, headers::kOrganizerSchedule);
inline constexpr Format kZdtranScheduleFormat = MakeFormat(
    "zdtran-schedule", ReadZdtranScheduleItem, headers::kZdtranFirst, headers::kZdtranSecond);
inline constexpr Format kZaurusAnniversaryFormat =
    MakeFormat("zaurus-anniversary", ReadZaurusAnniversaryItem, headers::kZaurusAnniversary);
inline constexpr Format kOrganizerAnniversaryFormat = MakeFormat(
    "organizer-anniversary", ReadOrganizerAnniversaryItem, headers::kOrganizerAnniversary);
inline constexpr Format kZaurusActionListFormat =
    MakeFormat("zaurus-todo", ReadZaurusActionListItem, headers::kZaurusActionList);
inline constexpr Format kOrganizerToDoFormat =
    MakeFormat("organizer-todo", ReadOrganizerToDoItem, headers::kOrganizerToDo);

// Whether two formats are one: told by their keys, not their addresses, so
// that a format passed to a module loaded apart from the program (which
// holds its own copies of the formats) is still known there.
constexpr bool SameFormat(const Format& a, const Format& b) { return a.key == b.key; }

// Where a record's secret mark is read: the byte after the opening quote
// of a Zaurus record's first field, the same byte of a ZDTRAN record's
// second field, and the first byte of an Organizer 97 record.
inline constexpr std::size_t kZaurusSecretByte = 1;
inline constexpr std::size_t kZdtranSecretByte = 5;
inline constexpr std::size_t kOrganizerSecretByte = 0;

// The fields of each format's records, numbered from 1 as Record::field
// counts them.
// clang-format off
namespace zaurus_schedule { enum Field { kSecret = 1, kAlarm, kText, kDate, kStart, kEnd, kAlarmTime }; }
namespace organizer_schedule { enum Field { kSecret = 1, kCategory, kStart, kEnd, kText, kCost, kCustomer, kReserved }; }
namespace zdtran_schedule { enum Field { kKind = 1, kSecret, kStart, kEnd, kAlarmTime, kAlarm, kText }; }
namespace zaurus_anniversary { enum Field { kSecret = 1, kMonthDay, kText }; }
namespace organizer_anniversary { enum Field { kSecret = 1, kCategory, kDate, kText, kCost, kCustomer, kYearly, kZodiac }; }
namespace zaurus_todo { enum Field { kSecret = 1, kCheck, kPriority, kText, kDealtWith, kDue, kWritten }; }
namespace organizer_todo { enum Field { kSecret = 1, kCategory, kStart, kDue, kText, kCost, kCustomer, kPriority, kEnd, kStatus }; }
// clang-format on

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_FORMATS_H_
