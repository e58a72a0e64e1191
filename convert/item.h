// What a record holds, whatever its format: the secret mark, the text,
// and dates and times that must be real ones. Each format reads its
// records into items by the same readers as the converters use; a writer
// of another kind of file (an iCalendar export) writes items.
#ifndef MIRAVEL_CONVERT_ITEM_H_
#define MIRAVEL_CONVERT_ITEM_H_

#include <optional>
#include <string>
#include <string_view>

#include "convert/fields.h"

namespace miravel {

struct Format;

struct Date {
  int year, month, day;
  friend auto operator<=>(const Date&, const Date&) = default;
};

struct DateTime {
  Date date;
  int hour, minute, second;
  friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

struct Item {
  // An entry of a schedule, an anniversary, or an entry of an action list
  // or a ToDo list: a task, as the calendar calls it (VTODO).
  enum class Kind { kEvent, kAnniversary, kTask };
  using enum Kind;
  Kind kind = Kind::kEvent;
  bool secret = false;
  // The text field as the file holds it: quoted, Shift-JIS.
  std::string_view text;
  // Organizer 97's ｶﾃｺﾞﾘ as the file holds it; empty in the other formats.
  std::string_view category;
  // Events: the start, and the end where it lies after the start; for an
  // entry that covers whole days as its format keeps them, the last of
  // those days (the first is the start's).
  DateTime start{};
  std::optional<DateTime> end;
  std::optional<Date> last_day;
  // Anniversaries: the first day the date comes, and whether it comes
  // back every year (Organizer 97's 毎年表示 0: only that once).
  Date day{};
  bool yearly = true;
  // Tasks: the dates that are there, whether done, and the row of the
  // priority table.
  std::optional<Date> written, due, dealt;
  bool done = false;
  int priority_row = 0;
};

// Why a record holds no item: the field, counted from 1, whose date or
// time is not a real one, or too short to hold one.
struct Flaw {
  enum class Kind { kDate, kTime };
  Kind kind = Kind::kDate;
  int field = 0;
};

// The item that a record holds, read into `item`, or the flaw that keeps
// it from being one, into `flaw`: false. Each format has its own
// (Format::read_item). A reader sets every part of `item` that its kind
// has, and the text and category, so that one item serves record after
// record: an item made anew each time is first cleared whole, which costs
// more than reading it.
using ReadItem = bool (*)(const Record& record, Item* item, Flaw* flaw);

// What a format's reader makes of a record, as one value.
struct ItemRead {
  std::optional<Item> item;
  Flaw flaw;  // where there is no item
};
ItemRead ReadItemOf(const Format& format, const Record& record);

// A field's text: its outer pair of double quotes removed and each "" in
// it turned into ", still Shift-JIS.
std::string Unquoted(std::string_view field);

// Whether a date is one of the calendar: years 1 to 9999, and a day that
// its month has.
bool IsRealDate(const Date& d);

// Days since 1 January 1970 of a date, and back, in the proleptic
// Gregorian calendar; and a date-time moved by a number of seconds.
long long DayNumber(const Date& d);
Date DateOfDay(long long day);
DateTime AddSeconds(const DateTime& t, long long seconds);

// The word a check report shows for a flaw: "date" or "time".
std::string_view FlawWord(const Flaw& flaw);
// The flaw in words, UTF-8, naming the field as the format's header does:
// 予定日「97/02/29」は暦にない日付です.
std::string FlawText(const Format& format, const Record& record, const Flaw& flaw);

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_ITEM_H_
