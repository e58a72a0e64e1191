#include "convert/item.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>

#include "convert/cp932.h"
#include "convert/formats.h"
#include "convert/marks.h"
#include "convert/stamp.h"

namespace miravel {
namespace {

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysIn(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Two ASCII digits as a number; -1 when either is not a digit (unsigned,
// a byte below '0' is none either).
int Two(const char* digits) {
  const unsigned tens = static_cast<unsigned char>(digits[0]) - '0';
  const unsigned ones = static_cast<unsigned char>(digits[1]) - '0';
  return tens < 10 && ones < 10 ? static_cast<int>(tens * 10 + ones) : -1;
}

int Year(const Stamp& s) {
  const int century = Two(s.year), year = Two(s.year + 2);
  return century < 0 || year < 0 ? -1 : century * 100 + year;
}

// Inline: from a call, the optional comes back through memory, read in
// other pieces than it was stored in, which stalls every record.
[[gnu::always_inline]] inline std::optional<Date> DateOf(const Stamp& s) {
  Date d{Year(s), Two(s.month), Two(s.day)};
  if (!IsRealDate(d)) return std::nullopt;
  return d;
}

// A field holds the fixed places its reader takes, line end aside; the
// readers would make a missing byte a 0.
bool LongEnough(std::string_view field, std::size_t bytes) { return WithoutLineEnd(field).size() >= bytes; }

constexpr std::size_t kZaurusDateBytes = 8;      // YY/MM/DD, and HH:MM:SS
constexpr std::size_t kZdtranDateBytes = 9;      // "YYYYMMDD
constexpr std::size_t kZdtranBytes = 13;         // ... hhmm
constexpr std::size_t kOrganizerDateBytes = 11;  // "YYYY-MM-DD
constexpr std::size_t kOrganizerBytes = 20;      // ... hh:mm:ss
constexpr std::size_t kAnniversaryLineBytes = 12;

using Kind = Flaw::Kind;

// A reader's result where the record holds no item.
bool Bad(Flaw* flaw, Kind kind, int field) {
  *flaw = {kind, field};
  return false;
}

// The end where it lies after the start: an earlier time on the same date
// is on the next day, and an end no later than that has no place.
std::optional<DateTime> EndAfter(const DateTime& start, DateTime end) {
  if (end.date == start.date && end < start) {
    Date& d = end.date;
    if (++d.day > DaysIn(d.year, d.month)) d.day = 1, ++d.month;
    if (d.month > 12) d.month = 1, ++d.year;
  }
  // The night after the last day of 9999 has no date to end on.
  if (end <= start || end.date.year > 9999) return std::nullopt;
  return end;
}

// Where a date-time's date and time are read from.
struct Fields {
  int date, time;
};

// A date-time of a stamp, or the flaw of the part that is not a real one;
// its date `known` where that is already read from the same digits.
std::optional<Flaw> Check(const Stamp& s, Fields at, DateTime* out, const Date* known = nullptr) {
  std::optional<Date> date = known != nullptr ? std::optional<Date>(*known) : DateOf(s);
  if (!date) return Flaw{Kind::kDate, at.date};
  const int hour = Two(s.hour), minute = Two(s.minute), second = Two(s.second);
  // -1, not a number, lies below each bound.
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return Flaw{Kind::kTime, at.time};
  }
  *out = {*date, hour, minute, second};
  return std::nullopt;
}

// A stamp field long enough for its date but not its time has a bad time.
std::optional<Flaw> Short(std::string_view field, int n, std::size_t date_bytes, std::size_t bytes) {
  if (!LongEnough(field, date_bytes)) return Flaw{Kind::kDate, n};
  if (!LongEnough(field, bytes)) return Flaw{Kind::kTime, n};
  return std::nullopt;
}

// Each reader sets every part of the item that its kind has, and the
// text and category: one item serves record after record, never cleared
// whole, which costs more than the reading.
bool Event(bool secret, std::string_view text, const Stamp& start, Fields start_at, const Stamp& end, Fields end_at,
           Item* item, Flaw* flaw) {
  DateTime from, to;
  std::optional<Flaw> bad = Check(start, start_at, &from);
  // Most entries end on the day they start: that date is read once.
  const bool same_date = std::memcmp(&start, &end, offsetof(Stamp, hour)) == 0;
  if (!bad) bad = Check(end, end_at, &to, same_date ? &from.date : nullptr);
  if (bad) return Bad(flaw, bad->kind, bad->field);
  item->kind = Item::Kind::kEvent;
  item->secret = secret;
  item->text = WithoutLineEnd(text);
  item->category = {};
  item->start = from;
  item->end = EndAfter(from, to);
  item->last_day.reset();
  return true;
}

bool AtMidnight(const DateTime& t) { return t.hour == 0 && t.minute == 0 && t.second == 0; }

// An entry from a midnight to the time of day that its format ends whole
// days at covers whole days: to that time of the last of them, or where
// the format names none, to the midnight after it.
bool WholeDays(bool read, Item* item, const Format& format) {
  if (!read || !item->end || !AtMidnight(item->start)) return read;
  const DateTime& end = *item->end;
  if (format.whole_days_until) {
    if (DayTime{end.hour, end.minute, end.second} == *format.whole_days_until) item->last_day = end.date;
  } else if (AtMidnight(end)) {
    item->last_day = DateOfDay(DayNumber(end.date) - 1);
  }
  return read;
}

}  // namespace

bool ReadZaurusScheduleItem(const Record& r, Item* item, Flaw* flaw) {
  using namespace zaurus_schedule;
  if (!LongEnough(r.field(kDate), kZaurusDateBytes)) return Bad(flaw, Kind::kDate, kDate);
  for (int f : {kStart, kEnd}) {
    if (!LongEnough(r.field(f), kZaurusDateBytes)) return Bad(flaw, Kind::kTime, f);
  }
  Stamp day = FromZaurusDate(r.field(kDate));
  return WholeDays(Event(ZaurusSecret(r), r.field(kText), WithZaurusTime(day, r.field(kStart)), {kDate, kStart},
                         WithZaurusTime(day, r.field(kEnd)), {kDate, kEnd}, item, flaw),
                   item, kZaurusScheduleFormat);
}

bool ReadOrganizerScheduleItem(const Record& r, Item* item, Flaw* flaw) {
  using namespace organizer_schedule;
  for (int f : {kStart, kEnd}) {
    if (auto bad = Short(r.field(f), f, kOrganizerDateBytes, kOrganizerBytes)) return Bad(flaw, bad->kind, bad->field);
  }
  if (!Event(OrganizerSecret(r), r.field(kText), FromOrganizer(r.field(kStart)), {kStart, kStart},
             FromOrganizer(r.field(kEnd)), {kEnd, kEnd}, item, flaw)) {
    return false;
  }
  item->category = r.field(kCategory);
  return WholeDays(true, item, kOrganizerScheduleFormat);
}

// ZDTRAN carries no seconds: they read as 00.
bool ReadZdtranScheduleItem(const Record& r, Item* item, Flaw* flaw) {
  using namespace zdtran_schedule;
  for (int f : {kStart, kEnd}) {
    if (auto bad = Short(r.field(f), f, kZdtranDateBytes, kZdtranBytes)) return Bad(flaw, bad->kind, bad->field);
  }
  return WholeDays(Event(ZdtranSecret(r), r.field(kText), FromZdtran(r.field(kStart)), {kStart, kStart},
                         FromZdtran(r.field(kEnd)), {kEnd, kEnd}, item, flaw),
                   item, kZdtranScheduleFormat);
}

namespace {

// The stamp is taken by reference: a copy of one stored byte by byte is
// read back in words, which stalls too.
bool Anniversary(bool secret, std::string_view text, const Stamp& s, bool yearly, int field, Item* item,
                 Flaw* flaw) {
  // A year without the date (29 February 1900) gives way to 1904, the
  // year the Zaurus keeps anniversaries in; a date that comes only once
  // must be a real one.
  std::optional<Date> day = DateOf(s);
  bool leap_day = Two(s.month) == 2 && Two(s.day) == 29 && Year(s) >= 1;
  if (!day && leap_day && yearly) {
    Stamp in_1904 = s;
    in_1904.year[0] = '1', in_1904.year[1] = '9', in_1904.year[2] = '0', in_1904.year[3] = '4';
    day = DateOf(in_1904);
  }
  if (!day) return Bad(flaw, Kind::kDate, field);
  item->kind = Item::Kind::kAnniversary;
  item->secret = secret;
  item->text = WithoutLineEnd(text);
  item->category = {};
  item->day = *day;
  item->yearly = yearly;
  return true;
}

// Only a 毎年表示 of 0 says the date comes once.
bool Yearly(std::string_view flag) { return flag != "0"; }

}  // namespace

bool ReadZaurusAnniversaryItem(const Record& r, Item* item, Flaw* flaw) {
  using namespace zaurus_anniversary;
  std::string_view line = r.line();
  if (!LongEnough(line, kAnniversaryLineBytes)) return Bad(flaw, Kind::kDate, kMonthDay);
  Stamp s{{'1', '9', '0', '4'}, {line[7], line[8]}, {line[10], line[11]}, {}, {}, {}};
  return Anniversary(ZaurusAnniversarySecret(r), r.field(kText), s, true, kMonthDay, item, flaw);
}

bool ReadOrganizerAnniversaryItem(const Record& r, Item* item, Flaw* flaw) {
  using namespace organizer_anniversary;
  if (!LongEnough(r.field(kDate), kOrganizerDateBytes)) return Bad(flaw, Kind::kDate, kDate);
  if (!Anniversary(OrganizerAnniversarySecret(r), r.field(kText), FromOrganizer(r.field(kDate)),
                   Yearly(r.field(kYearly)), kDate, item, flaw)) {
    return false;
  }
  item->category = r.field(kCategory);
  return true;
}

namespace {

// A task's date: none where the file holds none; a date there that is not
// a real one is the record's flaw.
struct TaskDate {
  bool ok = true;
  std::optional<Date> date;
};

TaskDate ZaurusActionListDate(std::string_view field) {
  if (!ZaurusHasDate(field)) return {};
  if (!LongEnough(field, kZaurusDateBytes)) return {false, {}};
  std::optional<Date> d = DateOf(FromZaurusDate(field));
  return {d.has_value(), d};
}

TaskDate OrganizerToDoDate(std::string_view field) {
  if (!OrganizerHasDate(field)) return {};
  if (!LongEnough(field, kOrganizerDateBytes)) return {false, {}};
  std::optional<Date> d = DateOf(FromOrganizer(field));
  return {d.has_value(), d};
}

struct TaskDates {
  TaskDate written, due, dealt;
  int written_at, due_at, dealt_at;  // their fields
};

bool Task(bool secret, std::string_view text, bool done, int priority_row, const TaskDates& d, Item* item,
          Flaw* flaw) {
  if (!d.written.ok) return Bad(flaw, Kind::kDate, d.written_at);
  if (!d.due.ok) return Bad(flaw, Kind::kDate, d.due_at);
  if (!d.dealt.ok) return Bad(flaw, Kind::kDate, d.dealt_at);
  item->kind = Item::Kind::kTask;
  item->secret = secret;
  item->text = text;
  item->category = {};
  item->done = done;
  item->priority_row = priority_row;
  item->written = d.written.date;
  item->due = d.due.date;
  item->dealt = d.dealt.date;
  return true;
}

}  // namespace

bool ReadZaurusActionListItem(const Record& r, Item* item, Flaw* flaw) {
  using namespace zaurus_action_list;
  TaskDates d{ZaurusActionListDate(r.field(kWritten)), ZaurusActionListDate(r.field(kDue)),
              ZaurusActionListDate(r.field(kDealtWith)), kWritten, kDue, kDealtWith};
  return Task(ZaurusSecret(r), WithoutLineEnd(r.field(kText)), ZaurusDone(r),
              ZaurusPriorityRow(r.field(kPriority)), d, item, flaw);
}

bool ReadOrganizerToDoItem(const Record& r, Item* item, Flaw* flaw) {
  using namespace organizer_todo;
  TaskDates d{OrganizerToDoDate(r.field(kStart)), OrganizerToDoDate(r.field(kDue)),
              OrganizerToDoDate(r.field(kEnd)), kStart, kDue, kEnd};
  if (!Task(OrganizerSecret(r), r.field(kText), OrganizerDone(r), OrganizerPriorityRow(r.field(kPriority)), d,
            item, flaw)) {
    return false;
  }
  item->category = r.field(kCategory);
  return true;
}

ItemRead ReadItemOf(const Format& format, const Record& record) {
  Item item;
  Flaw flaw;
  if (format.read_item(record, &item, &flaw)) return {item, {}};
  return {std::nullopt, flaw};
}

std::string Unquoted(std::string_view field) {
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
    field = field.substr(1, field.size() - 2);
  }
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    text += field[i];
    if (field[i] == '"' && i + 1 < field.size() && field[i + 1] == '"') ++i;
  }
  return text;
}

bool IsRealDate(const Date& d) {
  return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
         d.day <= DaysIn(d.year, d.month);
}

long long DayNumber(const Date& d) {
  int y = d.year - (d.month <= 2);
  long long era = (y >= 0 ? y : y - 399) / 400;
  long long yoe = y - era * 400;
  long long doy = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

Date DateOfDay(long long z) {
  z += 719468;
  long long era = (z >= 0 ? z : z - 146096) / 146097;
  long long doe = z - era * 146097;
  long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long long mp = (5 * doy + 2) / 153;
  int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (month <= 2)), month, day};
}

DateTime AddSeconds(const DateTime& t, long long seconds) {
  long long s = DayNumber(t.date) * 86400 + t.hour * 3600 + t.minute * 60 + t.second + seconds;
  long long days = (s >= 0 ? s : s - 86399) / 86400;
  long long rest = s - days * 86400;
  return {DateOfDay(days), static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
          static_cast<int>(rest % 60)};
}

std::string_view FlawWord(const Flaw& flaw) { return flaw.kind == Flaw::Kind::kDate ? "date" : "time"; }

std::string FlawText(const Format& format, const Record& record, const Flaw& flaw) {
  // Each column is named as the header line names its field.
  const auto column = static_cast<std::size_t>(flaw.field - 1);
  std::string text = std::string(column < format.columns.size() ? format.columns[column].name : "") + "「" +
                     DecodeCp932(WithoutLineEnd(record.field(flaw.field))) + "」";
  return text + (flaw.kind == Flaw::Kind::kDate ? "は暦にない日付です" : "は時刻として正しくありません");
}

}  // namespace miravel
