/*
 * Reads the done mark and the priority of to-do records, and gives back each format's own words
 * for them. A priority travels as a row number of one shared table: a reader finds the row by its
 * format's column, and a writer takes the other column of that row.
 */
#include "convert/marks.h"

#include "convert/sjis_literal.h"

namespace miravel {
namespace {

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

// The order is the meaning of a row number: "Ａ" reads as row 1, which Organizer writes as "優先順位
// 2".
constexpr PriorityRow kPriorities[kPriorityRows] = {
    {kUrgent, kPriority1}, {kA, kPriority2}, {kB, kPriority3}, {kC, kNone}};

// The last row whose key matches, else the last row.
int Row(std::string_view word, std::string_view PriorityRow::*side) {
  for (int row = kPriorityRows - 1; row >= 0; --row) {
    if (TrimmedMatch(word, kPriorities[row].*side)) return row;
  }
  return kPriorityRows - 1;
}

}  // namespace

bool ZaurusDone(const Record& r) {
  std::string_view check = r.field(zaurus_todo::kCheck);
  // The second byte decides, past an opening quote; a shorter field counts as not done.
  return check.size() > 1 && check[1] == 'Y';
}

bool OrganizerDone(const Record& r) { return TrimmedMatch(r.field(organizer_todo::kStatus), kDone); }

int ZaurusPriorityRow(std::string_view field) { return Row(field, &PriorityRow::zaurus); }
int OrganizerPriorityRow(std::string_view field) { return Row(field, &PriorityRow::organizer); }
// The row is not checked here: it must be 0 to kPriorityRows - 1, as Row returns.
std::string_view ZaurusPriority(int row) { return kPriorities[row].zaurus; }
std::string_view OrganizerPriority(int row) { return kPriorities[row].organizer; }
std::string_view OrganizerDoneWord() { return kDone; }

}  // namespace miravel
