// One decoded view of a file's records, whatever front shows it: each
// field of a record by its column (formats.h), read from the item that the
// format's reader makes of the record — dates and times as ISO 8601, marks
// as true or false, priorities as the priority table's row, texts decoded
// from code page 932 — and for a malformed record, what a check reports.
// The JSON Lines output (json_lines.h) writes the same values.
#ifndef MIRAVEL_CONVERT_VIEW_H_
#define MIRAVEL_CONVERT_VIEW_H_

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/fields.h"
#include "convert/formats.h"
#include "convert/item.h"
#include "convert/options.h"
#include "platform/env.h"

namespace miravel {

// What one field shows.
struct FieldValue {
  enum class Type { kNone, kBool, kNumber, kText, kDate, kMonthDay, kDateTime };
  Type type = Type::kNone;
  bool flag = false;
  int number = 0;
  DateTime time{};  // kDate, kMonthDay: its date
  // kText: the field as the file holds it, quoted or not, Shift-JIS.
  std::string_view text;
};

namespace view_internal {
using Type = FieldValue::Type;
inline FieldValue Flag(bool flag) { return {Type::kBool, flag, 0, {}, {}}; }
inline FieldValue DateValue(const Date& date, Type type = Type::kDate) { return {type, false, 0, {date, 0, 0, 0}, {}}; }
inline FieldValue DateValue(const std::optional<Date>& date) { return date ? DateValue(*date) : FieldValue{}; }
inline FieldValue Text(std::string_view sjis) { return {Type::kText, false, 0, {}, WithoutLineEnd(sjis)}; }

// Two digits of 0 to 99, from a table: every record has several.
inline constexpr auto kPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();
inline char* Two(char* out, int value) {
  std::memcpy(out, &kPairs[2 * static_cast<std::size_t>(value)], 2);
  return out + 2;
}
}  // namespace view_internal

// Field n (from 1) of `record`, whose item `item` is, as its column shows
// it (`shows`, given apart: the JSON writer of a format knows each of its
// columns' when compiled). Inline, as that writer asks it of every field.
inline FieldValue ValueShown(Shows shows, const Format& format, int n, const Record& record, const Item& item) {
  using namespace view_internal;
  switch (shows) {
    case Shows::kSecret: return Flag(item.secret);
    case Shows::kText: return Text(item.text);
    case Shows::kCategory: return Text(item.category);
    case Shows::kStartDate: return DateValue(item.start.date);
    case Shows::kStart: return {Type::kDateTime, false, 0, item.start, {}};
    case Shows::kEnd: return item.end ? FieldValue{Type::kDateTime, false, 0, *item.end, {}} : FieldValue{};
    case Shows::kDay: return DateValue(item.day, format.years ? Type::kDate : Type::kMonthDay);
    case Shows::kYearly: return Flag(item.yearly);
    case Shows::kDone: return Flag(item.done);
    case Shows::kPriority: return {Type::kNumber, false, item.priority_row + 1, {}, {}};
    case Shows::kWritten: return DateValue(item.written);
    case Shows::kDue: return DateValue(item.due);
    case Shows::kDealt: return DateValue(item.dealt);
    case Shows::kAsWritten: break;
  }
  return Text(record.field(n));
}
inline FieldValue ValueOf(const Format& format, int n, const Record& record, const Item& item) {
  return ValueShown(format.columns[static_cast<std::size_t>(n - 1)].shows, format, n, record, item);
}

// The ISO 8601 form of a date or date-time: "1997-03-15",
// "1997-03-15T10:00:00", and a day of no year "--05-03". Writes at most
// kIsoBytes at `out`; returns the end.
inline constexpr std::size_t kIsoBytes = 19;
inline char* AppendIso(char* out, const FieldValue& value) {
  using view_internal::Two;
  const DateTime& t = value.time;
  if (value.type == FieldValue::Type::kMonthDay) {
    *out++ = '-', *out++ = '-';
  } else {
    out = Two(Two(out, t.date.year / 100), t.date.year % 100);
    *out++ = '-';
  }
  out = Two(out, t.date.month);
  *out++ = '-';
  out = Two(out, t.date.day);
  if (value.type != FieldValue::Type::kDateTime) return out;
  *out++ = 'T';
  out = Two(out, t.hour);
  *out++ = ':';
  out = Two(out, t.minute);
  *out++ = ':';
  return Two(out, t.second);
}

// A text field unquoted (its outer quotes, and "" as "), decoded, with
// U+FFFD for each byte that is no character of code page 932 and for a
// control character but tab, as a table cell shows it.
std::string DecodedText(std::string_view field);

// What a table cell shows of a field: the text, the ISO form, the
// number, ○ for a true mark and nothing for a false one or none.
std::string CellText(const FieldValue& value);

// A malformed record's problem as a check reports it: a word ("commas",
// "too long", "date", "time", "end mark"), and the reason in Japanese.
std::string_view ProblemWord(const Problem& problem);
std::string ProblemReason(const Problem& problem);

// A record as the fronts show it: its physical line, and its cells, or
// where it is malformed, why.
struct RecordRow {
  std::uint64_t line = 0;
  std::vector<std::string> cells;
  bool malformed = false;
  std::string word, reason;  // of a malformed record
};

// The row of a line read after the header: split as the frame splits a
// record, read by the format's reader.
RecordRow RowOf(const Format& format, const Line& line, std::uint64_t line_number);


// Where a page of a file's records can be read from: the place a record
// begins, the physical line before it, and how many records lie between
// it and the page's first (a record after a line too long for its end to
// be known begins where that line's page does).
struct PageMark {
  std::uint64_t offset = 0;
  std::uint64_t line = 0;
  std::int64_t skip = 0;
};

// What a front is told while a file's records are read through: a mark
// before every `page`-th record (none: no marks), a count now and then,
// and whether to stop.
class ViewTold {
 public:
  virtual bool Stop() = 0;
  virtual void Mark(const PageMark& mark) = 0;
  virtual void Counted(std::int64_t records) = 0;
  std::int64_t page = 0;

 protected:
  ~ViewTold() = default;
};

// The first `most` records of a file as rows, through the frame's header
// test, and how many records it holds, malformed ones among them (each
// one tested as a row is), where the first malformed one is, and the
// failure of the file that ended the reading.
struct FileView {
  bool header_matched = false;
  std::vector<RecordRow> rows;
  std::int64_t count = 0;
  std::optional<std::uint64_t> first_problem;
  std::optional<RecordRow> end_mark;  // the last row, where a 0x1A mark leaves bytes unread
  std::string failure;
  bool stopped = false;
};
FileView ViewOf(const Format& format, std::unique_ptr<File> file, std::size_t most, ViewTold* told = nullptr);

// Up to `rows` rows from a page's mark on, of a file read from that mark's
// place (the file's first byte is the mark's).
std::vector<RecordRow> RowsFrom(const Format& format, std::unique_ptr<File> file, const PageMark& mark,
                                std::int64_t rows);

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_VIEW_H_
