// The CSV file formats, each whole in its entry: its header lines,
// how many commas its records hold, how a record is read as an item and
// written from one, and what its records can hold. Nothing else tells one
// format from another: what differs between them is a piece of the entry.
#ifndef MIRAVEL_CONVERT_FORMATS_H_
#define MIRAVEL_CONVERT_FORMATS_H_

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "convert/item.h"
#include "convert/sjis_literal.h"

namespace miravel {

class LineBuilder;
struct RecordContext;  // converter.h

// Appends the record line of `item`, an item of the format's kind, without
// a line end, as the converters write theirs. item.text and item.category
// are the fields as written, quoted; the fields that items have no place
// for hold what the converters write there.
using WriteRecord = void (*)(const Item& item, const RecordContext& context, LineBuilder& out);

// The years a format's dates can hold, both included.
struct Years {
  int first, last;
  constexpr bool Hold(int year) const { return year >= first && year <= last; }
};
inline constexpr Years kFourDigitYears{1, 9999};
// The Zaurus's two-digit years stand for 1969 to 2068.
inline constexpr Years kTwoDigitYears{1969, 2068};
// An Organizer 97 ToDo date whose year begins with 0 is no date.
inline constexpr Years kToDoYears{1000, 9999};

// A piece that every format's entry gives: it has no default, so an entry
// that leaves one out does not compile.
template <class T>
struct Given {
  template <class U>
    requires std::convertible_to<U, T>
  constexpr Given(U&& given) : value(std::forward<U>(given)) {}
  T value;
};

// A time of day.
struct DayTime {
  int hour, minute, second;
  friend bool operator==(const DayTime&, const DayTime&) = default;
};

// What a format's schedule entries keep of their times.
struct Times {
  // An end date of its own (the Zaurus's entry ends on the start's date,
  // or on the next day when earlier).
  Given<bool> end_date;
  // Times to the second (ZDTRAN's are to the minute).
  Given<bool> seconds;
  // An entry of whole days runs from the first one's midnight to this
  // time of the last (the Zaurus: 23:59:59 of its one date; ZDTRAN:
  // 23:59), or where none, to the midnight after it (Organizer 97).
  Given<std::optional<DayTime>> whole_days_until;
};
// The times of the formats of dates alone: anniversaries, tasks.
inline constexpr Times kDatesOnly{.end_date = false, .seconds = false, .whole_days_until = std::nullopt};

// What the records of a format hold, each piece named in its entry.
struct Holds {
  // The kind of item.
  Given<Item::Kind> kind;
  // The years its dates can be of; none for a format that keeps no year
  // (a Zaurus anniversary: month and day), which takes a date of any year.
  Given<std::optional<Years>> years;
  // Organizer 97's ｶﾃｺﾞﾘ.
  Given<bool> category;
  // Anniversaries: one may come only once (Organizer 97's 毎年表示 0);
  // elsewhere every anniversary comes back each year.
  Given<bool> once;
  Given<Times> times;
};

// What a field of a record shows in the view of a file (convert/view.h):
// a piece of the item its format's reader makes of the record, or the
// field as the file holds it.
enum class Shows {
  kSecret,     // the secret mark, true or false
  kText,       // the item's text
  kCategory,   // Organizer 97's ｶﾃｺﾞﾘ
  kStartDate,  // the start's date
  kStart,      // the start, a date and a time
  kEnd,        // the end, where it lies after the start
  kDay,        // an anniversary's date; without a year where the format keeps none
  kYearly,     // whether an anniversary comes back every year
  kDone,       // whether a task is done
  kPriority,   // the row of the priority table, from 1
  kWritten,    // a task's dates, where there are
  kDue,
  kDealt,
  kAsWritten,  // the field as the file holds it
};

// A field of a format's records: its name as the (last) header line has
// it, here in UTF-8, its name in the JSON Lines output, and what it shows.
struct Column {
  std::string_view name;
  std::string_view json;
  Shows shows;
};

constexpr int CommaCount(std::string_view s) {
  return static_cast<int>(std::count(s.begin(), s.end(), ','));
}

// Made only from every piece: a format without one does not compile.
struct Format {
  constexpr Format(std::string_view format_key, ReadItem reader, WriteRecord writer, const Holds& holds,
                   std::span<const Column> fields, std::string_view first_header)
      : Format(format_key, reader, writer, holds, fields, first_header, {}, 1) {}
  // ZDTRAN's schedule, whose files begin with two header lines.
  constexpr Format(std::string_view format_key, ReadItem reader, WriteRecord writer, const Holds& holds,
                   std::span<const Column> fields, std::string_view first_header, std::string_view second_header)
      : Format(format_key, reader, writer, holds, fields, first_header, second_header, 2) {}

  // Whether its dates can be of this year.
  constexpr bool HoldsYear(int year) const { return !years || years->Hold(year); }

  // A short name for scripts and reports, and its example file's:
  // "zaurus-schedule".
  std::string_view key;
  // Header lines in file order, each without its line end.
  std::string_view header[2];
  std::size_t header_count;
  // A record has exactly as many commas as the (first) header line.
  int record_commas;
  ReadItem read_item;
  WriteRecord write_record;
  // What its records hold (Holds, Times).
  Item::Kind kind;
  std::optional<Years> years;
  bool category, once;
  bool end_date, seconds;
  std::optional<DayTime> whole_days_until;
  // Its records' fields, in order.
  std::span<const Column> columns;

 private:
  constexpr Format(std::string_view format_key, ReadItem reader, WriteRecord writer, const Holds& holds,
                   std::span<const Column> fields, std::string_view first_header, std::string_view second_header,
                   std::size_t headers)
      : key(format_key), header{first_header, second_header}, header_count(headers),
        record_commas(CommaCount(first_header)), read_item(reader), write_record(writer),
        kind(holds.kind.value), years(holds.years.value), category(holds.category.value), once(holds.once.value),
        end_date(holds.times.value.end_date.value), seconds(holds.times.value.seconds.value),
        whole_days_until(holds.times.value.whole_days_until.value), columns(fields) {}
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

// The fields of each format's records, named as its header line names them.
namespace columns {
using enum Shows;
inline constexpr Column kZaurusSchedule[] = {
    {"S", "secret", kSecret}, {"アラーム", "alarm", kAsWritten}, {"スケジュール内容", "text", kText},
    {"予定日", "date", kStartDate}, {"開始時間", "start", kStart}, {"終了時間", "end", kEnd},
    {"アラーム時間", "alarm_time", kAsWritten}};
inline constexpr Column kOrganizerSchedule[] = {
    {"ｼｰｸﾚｯﾄ", "secret", kSecret}, {"ｶﾃｺﾞﾘ", "category", kCategory}, {"開始日", "start", kStart},
    {"終了日", "end", kEnd}, {"内容", "text", kText}, {"ｺｽﾄｺｰﾄﾞ", "cost_code", kAsWritten},
    {"顧客ｺｰﾄﾞ", "customer_code", kAsWritten}, {"保留", "on_hold", kAsWritten}};
inline constexpr Column kZdtranSchedule[] = {
    {"T", "record_kind", kAsWritten}, {"シークレット", "secret", kSecret}, {"開始時刻", "start", kStart},
    {"終了時刻", "end", kEnd}, {"アラーム時刻", "alarm_time", kAsWritten}, {"アラーム設定", "alarm", kAsWritten},
    {"スケジュール内容", "text", kText}};
inline constexpr Column kZaurusAnniversary[] = {
    {"S", "secret", kSecret}, {"月日", "day", kDay}, {"記念日内容", "text", kText}};
inline constexpr Column kOrganizerAnniversary[] = {
    {"ｼｰｸﾚｯﾄ", "secret", kSecret}, {"ｶﾃｺﾞﾘ", "category", kCategory}, {"開始日", "day", kDay},
    {"内容", "text", kText}, {"ｺｽﾄｺｰﾄﾞ", "cost_code", kAsWritten}, {"顧客ｺｰﾄﾞ", "customer_code", kAsWritten},
    {"毎年表示", "yearly", kYearly}, {"星座", "zodiac", kAsWritten}};
inline constexpr Column kZaurusActionList[] = {
    {"S", "secret", kSecret}, {"チェック", "done", kDone}, {"重要度", "priority", kPriority},
    {"アクションリスト内容", "text", kText}, {"処理日", "dealt", kDealt}, {"期限日", "due", kDue},
    {"記入日", "written", kWritten}};
inline constexpr Column kOrganizerToDo[] = {
    {"ｼｰｸﾚｯﾄ", "secret", kSecret}, {"ｶﾃｺﾞﾘ", "category", kCategory}, {"開始日", "start", kWritten},
    {"期日", "due", kDue}, {"内容", "text", kText}, {"ｺｽﾄｺｰﾄﾞ", "cost_code", kAsWritten},
    {"顧客ｺｰﾄﾞ", "customer_code", kAsWritten}, {"優先順位", "priority", kPriority},
    {"終了日", "end", kDealt}, {"状況", "done", kDone}};
}  // namespace columns

// Each format's reader of items (item.cc) and writer of records
// (record_writer.cc).
bool ReadZaurusScheduleItem(const Record& r, Item* item, Flaw* flaw);
bool ReadOrganizerScheduleItem(const Record& r, Item* item, Flaw* flaw);
bool ReadZdtranScheduleItem(const Record& r, Item* item, Flaw* flaw);
bool ReadZaurusAnniversaryItem(const Record& r, Item* item, Flaw* flaw);
bool ReadOrganizerAnniversaryItem(const Record& r, Item* item, Flaw* flaw);
bool ReadZaurusActionListItem(const Record& r, Item* item, Flaw* flaw);
bool ReadOrganizerToDoItem(const Record& r, Item* item, Flaw* flaw);
void WriteZaurusScheduleRecord(const Item& item, const RecordContext& context, LineBuilder& out);
void WriteOrganizerScheduleRecord(const Item& item, const RecordContext& context, LineBuilder& out);
void WriteZdtranScheduleRecord(const Item& item, const RecordContext& context, LineBuilder& out);
void WriteZaurusAnniversaryRecord(const Item& item, const RecordContext& context, LineBuilder& out);
void WriteOrganizerAnniversaryRecord(const Item& item, const RecordContext& context, LineBuilder& out);
void WriteZaurusActionListRecord(const Item& item, const RecordContext& context, LineBuilder& out);
void WriteOrganizerToDoRecord(const Item& item, const RecordContext& context, LineBuilder& out);

// clang-format off
inline constexpr Times kZaurusScheduleTimes{.end_date = false, .seconds = true, .whole_days_until = DayTime{23, 59, 59}};
inline constexpr Times kOrganizerScheduleTimes{.end_date = true, .seconds = true, .whole_days_until = std::nullopt};
inline constexpr Times kZdtranScheduleTimes{.end_date = true, .seconds = false, .whole_days_until = DayTime{23, 59, 0}};

inline constexpr Holds kZaurusScheduleHolds{.kind = Item::kEvent, .years = kTwoDigitYears, .category = false, .once = false, .times = kZaurusScheduleTimes};
inline constexpr Holds kOrganizerScheduleHolds{.kind = Item::kEvent, .years = kFourDigitYears, .category = true, .once = false, .times = kOrganizerScheduleTimes};
inline constexpr Holds kZdtranScheduleHolds{.kind = Item::kEvent, .years = kFourDigitYears, .category = false, .once = false, .times = kZdtranScheduleTimes};
inline constexpr Holds kZaurusAnniversaryHolds{.kind = Item::kAnniversary, .years = std::nullopt, .category = false, .once = false, .times = kDatesOnly};
inline constexpr Holds kOrganizerAnniversaryHolds{.kind = Item::kAnniversary, .years = kFourDigitYears, .category = true, .once = true, .times = kDatesOnly};
inline constexpr Holds kZaurusActionListHolds{.kind = Item::kTask, .years = kTwoDigitYears, .category = false, .once = false, .times = kDatesOnly};
inline constexpr Holds kOrganizerToDoHolds{.kind = Item::kTask, .years = kToDoYears, .category = true, .once = false, .times = kDatesOnly};

inline constexpr Format kZaurusScheduleFormat("zaurus-schedule", ReadZaurusScheduleItem, WriteZaurusScheduleRecord, kZaurusScheduleHolds, columns::kZaurusSchedule, headers::kZaurusSchedule);
inline constexpr Format kOrganizerScheduleFormat("organizer-schedule", ReadOrganizerScheduleItem, WriteOrganizerScheduleRecord, kOrganizerScheduleHolds, columns::kOrganizerSchedule, headers::kOrganizerSchedule);
inline constexpr Format kZdtranScheduleFormat("zdtran-schedule", ReadZdtranScheduleItem, WriteZdtranScheduleRecord, kZdtranScheduleHolds,
                                              columns::kZdtranSchedule, headers::kZdtranFirst, headers::kZdtranSecond);
inline constexpr Format kZaurusAnniversaryFormat("zaurus-anniversary", ReadZaurusAnniversaryItem, WriteZaurusAnniversaryRecord, kZaurusAnniversaryHolds, columns::kZaurusAnniversary, headers::kZaurusAnniversary);
inline constexpr Format kOrganizerAnniversaryFormat("organizer-anniversary", ReadOrganizerAnniversaryItem, WriteOrganizerAnniversaryRecord, kOrganizerAnniversaryHolds, columns::kOrganizerAnniversary, headers::kOrganizerAnniversary);
// Keyed "todo", the command line's word for the data type: the key names
// the example file and the benchmarks' rows.
inline constexpr Format kZaurusActionListFormat("zaurus-todo", ReadZaurusActionListItem, WriteZaurusActionListRecord, kZaurusActionListHolds, columns::kZaurusActionList, headers::kZaurusActionList);
inline constexpr Format kOrganizerToDoFormat("organizer-todo", ReadOrganizerToDoItem, WriteOrganizerToDoRecord, kOrganizerToDoHolds, columns::kOrganizerToDo, headers::kOrganizerToDo);
// clang-format on

// Each column is named as its format's last header line names the field
// (ZDTRAN's first holds only codes), and every field has one.
constexpr bool ColumnsNameEachField(const Format& f) {
  std::string_view header = f.header[f.header_count - 1];
  if (f.columns.size() != static_cast<std::size_t>(f.record_commas) + 1) return false;
  for (const Column& c : f.columns) {
    // A loop, not find(): find() is no constant expression in every
    // standard library this builds with.
    std::size_t comma = 0;
    while (comma < header.size() && header[comma] != ',') ++comma;
    std::string_view field = header.substr(0, comma);
    header.remove_prefix(std::min(header.size(), field.size() + 1));
    if (field.size() < 2 || !SameInSjis(c.name, field.substr(1, field.size() - 2))) return false;
  }
  return true;
}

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
namespace zaurus_action_list { enum Field { kSecret = 1, kCheck, kPriority, kText, kDealtWith, kDue, kWritten }; }
namespace organizer_todo { enum Field { kSecret = 1, kCategory, kStart, kDue, kText, kCost, kCustomer, kPriority, kEnd, kStatus }; }
// clang-format on

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_FORMATS_H_
