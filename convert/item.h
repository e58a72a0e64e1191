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
  enum class Kind { kEvent, kAnniversary, kTask };
  Kind kind = Kind::kEvent;
  bool secret = false;
  // The text field as the file holds it: quoted, Shift-JIS.
  std::string_view text;
  // Events: the start, and the end where it lies after the start.
  DateTime start{};
  std::optional<DateTime> end;
  // Anniversaries: the first day the date comes.
  Date day{};
  // Tasks: the dates that are there, whether done, and the row of the
  // priority table.
  std::optional<Date> written, due, dealt;
  bool done = false;
  int priority_row = 0;
};

// The item that a record holds; none when a date or time of it is not a
// real one. Each format has its own (Format::read_item).
using ReadItem = std::optional<Item> (*)(const Record& record);

// The readers of the formats.
std::optional<Item> ReadZaurusScheduleItem(const Record& r);
std::optional<Item> ReadOrganizerScheduleItem(const Record& r);
std::optional<Item> ReadZdtranScheduleItem(const Record& r);
std::optional<Item> ReadZaurusAnniversaryItem(const Record& r);
std::optional<Item> ReadOrganizerAnniversaryItem(const Record& r);
std::optional<Item> ReadZaurusActionListItem(const Record& r);
std::optional<Item> ReadOrganizerToDoItem(const Record& r);

// A field's text: its outer pair of double quotes removed and each "" in
// it turned into ", still Shift-JIS.
std::string Unquoted(std::string_view field);

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_ITEM_H_
