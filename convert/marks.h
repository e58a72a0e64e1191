// How the records' marks are told: secret or not, done or not, which row
// of the priority table, a date there or not. The converters and the
// iCalendar export read them the same way, through these.
#ifndef MIRAVEL_CONVERT_MARKS_H_
#define MIRAVEL_CONVERT_MARKS_H_

#include <iterator>
#include <string_view>

#include "convert/fields.h"
#include "convert/formats.h"
#include "convert/sjis_literal.h"

namespace miravel {

// A Zaurus schedule entry or action-list item: any mark but a space.
inline bool ZaurusSecret(const Record& r) { return r.line()[kZaurusSecretByte] != ' '; }
// A Zaurus anniversary: only an upper-case Y.
inline bool ZaurusAnniversarySecret(const Record& r) { return r.line()[kZaurusSecretByte] == 'Y'; }
inline bool ZdtranSecret(const Record& r) { return r.line()[kZdtranSecretByte] != ' '; }
// An Organizer 97 schedule entry or ToDo item: any flag but 0.
inline bool OrganizerSecret(const Record& r) { return r.line()[kOrganizerSecretByte] != '0'; }
// An Organizer 97 anniversary: only a 1.
inline bool OrganizerAnniversarySecret(const Record& r) {
  return r.line()[kOrganizerSecretByte] == '1';
}

namespace marks_internal {

inline constexpr auto kUrgent = Sjis(R"("緊急")");
inline constexpr auto kA = Sjis(R"("Ａ")");
inline constexpr auto kB = Sjis(R"("Ｂ")");
inline constexpr auto kC = Sjis(R"("Ｃ")");
inline constexpr auto kPriority1 = Sjis(R"("優先順位 1")");
inline constexpr auto kPriority2 = Sjis(R"("優先順位 2")");
inline constexpr auto kPriority3 = Sjis(R"("優先順位 3")");
inline constexpr auto kNone = Sjis(R"("なし")");
inline constexpr auto kDone = Sjis(R"("終了")");

struct PriorityRow {
  std::string_view zaurus;
  std::string_view organizer;
};

inline constexpr PriorityRow kPriorities[] = {
    {kUrgent, kPriority1}, {kA, kPriority2}, {kB, kPriority3}, {kC, kNone}};

// The last row whose key matches, else the last row. Inline, as the
// converters look every record's priority up.
template <std::string_view PriorityRow::*side>
int Row(std::string_view word) {
  constexpr int last = static_cast<int>(std::size(kPriorities)) - 1;
  if (MatchesNoKey(word)) return last;
  for (int row = last; row >= 0; --row) {
    if (BeginsKey(word.data(), word.size() - 1, kPriorities[row].*side)) return row;
  }
  return last;
}

}  // namespace marks_internal

// A Zaurus action-list item whose check mark is Y.
inline bool ZaurusDone(const Record& r) {
  std::string_view check = r.field(zaurus_action_list::kCheck);
  return check.size() > 1 && check[1] == 'Y';
}
// An Organizer 97 ToDo item whose 状況 is "終了".
inline bool OrganizerDone(const Record& r) {
  return TrimmedMatch(r.field(organizer_todo::kStatus), marks_internal::kDone);
}

// The rows of the priority table, from 0: 緊急 / 優先順位 1 to Ｃ / なし.
inline constexpr int kPriorityRows = static_cast<int>(std::size(marks_internal::kPriorities));
// The row a 重要度 or 優先順位 field matches; a later row that matches
// wins, and a word that matches no row gets the last one.
inline int ZaurusPriorityRow(std::string_view field) {
  return marks_internal::Row<&marks_internal::PriorityRow::zaurus>(field);
}
inline int OrganizerPriorityRow(std::string_view field) {
  return marks_internal::Row<&marks_internal::PriorityRow::organizer>(field);
}
inline std::string_view ZaurusPriority(int row) { return marks_internal::kPriorities[row].zaurus; }
inline std::string_view OrganizerPriority(int row) { return marks_internal::kPriorities[row].organizer; }
// "終了" as the Organizer writes it.
inline std::string_view OrganizerDoneWord() { return marks_internal::kDone; }

// A Zaurus action-list date of one byte or none is no date.
inline bool ZaurusHasDate(std::string_view date) { return date.size() >= 2; }
// An Organizer stamp whose year begins with 0 (or that has no byte 1) is
// no date, "0002-02-02 02:02:02.000000000" among them.
inline bool OrganizerHasDate(std::string_view stamp) { return ByteAt(stamp, 1) != '0'; }
inline constexpr std::string_view kOrganizerNoDate = "\"0002-02-02 02:02:02.000000000\"";

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_MARKS_H_
