#include "convert/item.h"

#include <initializer_list>
#include <string>

#include "convert/marks.h"
#include "convert/stamp.h"

namespace miravel {
namespace {

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysIn(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Two or four ASCII digits as a number; -1 when any is not a digit.
int Number(const char* digits, int n) {
  int value = 0;
  for (int i = 0; i < n; ++i) {
    if (digits[i] < '0' || digits[i] > '9') return -1;
    value = value * 10 + (digits[i] - '0');
  }
  return value;
}

std::optional<Date> DateOf(const Stamp& s) {
  Date d{Number(s.year, 4), Number(s.month, 2), Number(s.day, 2)};
  if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysIn(d.year, d.month)) {
    return std::nullopt;
  }
  return d;
}

std::optional<DateTime> DateTimeOf(const Stamp& s) {
  std::optional<Date> date = DateOf(s);
  DateTime t{date.value_or(Date{}), Number(s.hour, 2), Number(s.minute, 2), Number(s.second, 2)};
  if (!date || t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 ||
      t.second > 59) {
    return std::nullopt;
  }
  return t;
}

// A field holds the fixed places its reader takes, line end aside; the
// readers would make a missing byte a 0.
bool Holds(std::string_view field, std::size_t bytes) { return WithoutLineEnd(field).size() >= bytes; }

constexpr std::size_t kZaurusDateBytes = 8;   // YY/MM/DD, and HH:MM:SS
constexpr std::size_t kZdtranBytes = 13;      // "YYYYMMDDhhmm
constexpr std::size_t kOrganizerDateBytes = 11;  // "YYYY-MM-DD
constexpr std::size_t kOrganizerBytes = 20;      // ... hh:mm:ss
constexpr std::size_t kAnniversaryLineBytes = 12;

// The end where it lies after the start: an earlier time on the same date
// is on the next day, and an end no later than that has no place.
std::optional<DateTime> EndAfter(const DateTime& start, DateTime end) {
  if (end.date == start.date && end < start) {
    Date& d = end.date;
    if (++d.day > DaysIn(d.year, d.month)) d.day = 1, ++d.month;
    if (d.month > 12) d.month = 1, ++d.year;
  }
  if (end <= start) return std::nullopt;
  return end;
}

bool HoldAll(const Record& r, std::initializer_list<int> fields, std::size_t bytes) {
  for (int f : fields) {
    if (!Holds(r.field(f), bytes)) return false;
  }
  return true;
}

std::optional<Item> Event(bool secret, std::string_view text, const Stamp& start, const Stamp& end) {
  std::optional<DateTime> from = DateTimeOf(start);
  std::optional<DateTime> to = DateTimeOf(end);
  if (!from || !to) return std::nullopt;
  Item item;
  item.secret = secret;
  item.text = WithoutLineEnd(text);
  item.start = *from;
  item.end = EndAfter(*from, *to);
  return item;
}

std::optional<Item> ZaurusEvent(const Record& r) {
  using namespace zaurus_schedule;
  if (!HoldAll(r, {kDate, kStart, kEnd}, kZaurusDateBytes)) return std::nullopt;
  Stamp day = FromZaurusDate(r.field(kDate));
  return Event(ZaurusSecret(r), r.field(kText), WithZaurusTime(day, r.field(kStart)),
               WithZaurusTime(day, r.field(kEnd)));
}

std::optional<Item> OrganizerEvent(const Record& r) {
  using namespace organizer_schedule;
  if (!HoldAll(r, {kStart, kEnd}, kOrganizerBytes)) return std::nullopt;
  return Event(OrganizerSecret(r), r.field(kText), FromOrganizer(r.field(kStart)),
               FromOrganizer(r.field(kEnd)));
}

// ZDTRAN carries no seconds: they read as 00.
std::optional<Item> ZdtranEvent(const Record& r) {
  using namespace zdtran_schedule;
  if (!HoldAll(r, {kStart, kEnd}, kZdtranBytes)) return std::nullopt;
  return Event(ZdtranSecret(r), r.field(kText), FromZdtran(r.field(kStart)), FromZdtran(r.field(kEnd)));
}

std::optional<Item> Anniversary(bool secret, std::string_view text, Stamp s) {
  Item item;
  item.kind = Item::Kind::kAnniversary;
  item.secret = secret;
  item.text = WithoutLineEnd(text);
  // A year without the date (29 February 1900) gives way to 1904, the
  // year the Zaurus keeps anniversaries in.
  std::optional<Date> day = DateOf(s);
  bool leap_day = Number(s.month, 2) == 2 && Number(s.day, 2) == 29 && Number(s.year, 4) >= 1;
  if (!day && leap_day) {
    s.year[0] = '1', s.year[1] = '9', s.year[2] = '0', s.year[3] = '4';
    day = DateOf(s);
  }
  if (!day) return std::nullopt;
  item.day = *day;
  return item;
}

std::optional<Item> ZaurusAnniversary(const Record& r) {
  std::string_view line = r.line();
  if (!Holds(line, kAnniversaryLineBytes)) return std::nullopt;
  Stamp s{{'1', '9', '0', '4'}, {line[7], line[8]}, {line[10], line[11]}, {}, {}, {}};
  return Anniversary(ZaurusAnniversarySecret(r), r.field(zaurus_anniversary::kText), s);
}

std::optional<Item> OrganizerAnniversary(const Record& r) {
  using namespace organizer_anniversary;
  if (!Holds(r.field(kDate), kOrganizerDateBytes)) return std::nullopt;
  return Anniversary(OrganizerAnniversarySecret(r), r.field(kText), FromOrganizer(r.field(kDate)));
}

// A task's date: none where the file holds none; a date there that is not
// a real one makes the record malformed.
struct TaskDate {
  bool ok = true;
  std::optional<Date> date;
};

TaskDate ZaurusTaskDate(std::string_view field) {
  if (!ZaurusHasDate(field)) return {};
  if (!Holds(field, kZaurusDateBytes)) return {false, {}};
  std::optional<Date> d = DateOf(FromZaurusDate(field));
  return {d.has_value(), d};
}

TaskDate OrganizerTaskDate(std::string_view field) {
  if (!OrganizerHasDate(field)) return {};
  if (!Holds(field, kOrganizerDateBytes)) return {false, {}};
  std::optional<Date> d = DateOf(FromOrganizer(field));
  return {d.has_value(), d};
}

std::optional<Item> Task(bool secret, std::string_view text, bool done, int priority_row,
                         TaskDate written, TaskDate due, TaskDate dealt) {
  if (!written.ok || !due.ok || !dealt.ok) return std::nullopt;
  Item item;
  item.kind = Item::Kind::kTask;
  item.secret = secret;
  item.text = text;
  item.done = done;
  item.priority_row = priority_row;
  item.written = written.date;
  item.due = due.date;
  item.dealt = dealt.date;
  return item;
}

std::optional<Item> ZaurusTask(const Record& r) {
  using namespace zaurus_todo;
  return Task(ZaurusSecret(r), r.field(kText), ZaurusDone(r), ZaurusPriorityRow(r.field(kPriority)),
              ZaurusTaskDate(r.field(kWritten)), ZaurusTaskDate(r.field(kDue)),
              ZaurusTaskDate(r.field(kDealtWith)));
}

std::optional<Item> OrganizerTask(const Record& r) {
  using namespace organizer_todo;
  return Task(OrganizerSecret(r), r.field(kText), OrganizerDone(r),
              OrganizerPriorityRow(r.field(kPriority)), OrganizerTaskDate(r.field(kStart)),
              OrganizerTaskDate(r.field(kDue)), OrganizerTaskDate(r.field(kEnd)));
}

}  // namespace

std::optional<Item> ReadZaurusScheduleItem(const Record& r) { return ZaurusEvent(r); }
std::optional<Item> ReadOrganizerScheduleItem(const Record& r) { return OrganizerEvent(r); }
std::optional<Item> ReadZdtranScheduleItem(const Record& r) { return ZdtranEvent(r); }
std::optional<Item> ReadZaurusAnniversaryItem(const Record& r) { return ZaurusAnniversary(r); }
std::optional<Item> ReadOrganizerAnniversaryItem(const Record& r) { return OrganizerAnniversary(r); }
std::optional<Item> ReadZaurusActionListItem(const Record& r) { return ZaurusTask(r); }
std::optional<Item> ReadOrganizerToDoItem(const Record& r) { return OrganizerTask(r); }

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

}  // namespace miravel
