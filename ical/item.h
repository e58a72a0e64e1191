// What an iCalendar component is made of, read from one record of any of
// the formats by the same readers as the converters use: the secret mark,
// the text, and dates and times that must be real ones.
#ifndef MIRAVEL_ICAL_ITEM_H_
#define MIRAVEL_ICAL_ITEM_H_

#include <optional>
#include <string_view>

#include "convert/fields.h"
#include "convert/formats.h"

namespace miravel::ical {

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

// The item that `record` of `format` holds; none when a date or time of it
// is not a real one.
std::optional<Item> ReadItem(const Format& format, const Record& record);

// A field's text: its outer pair of double quotes removed and each "" in
// it turned into ", still Shift-JIS.
std::string Unquoted(std::string_view field);

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_ITEM_H_
