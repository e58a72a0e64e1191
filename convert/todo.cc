#include "convert/todo.h"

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

// Tried in order; a later row that matches wins. A word that matches no
// row gets the last row, so no item takes another item's priority.
constexpr PriorityRow kPriorities[] = {
    {kUrgent, kPriority1}, {kA, kPriority2}, {kB, kPriority3}, {kC, kNone}};

std::string_view Priority(std::string_view word,
                          std::string_view PriorityRow::*from,
                          std::string_view PriorityRow::*to) {
  std::string_view found = kPriorities[3].*to;
  for (const PriorityRow& row : kPriorities) {
    if (TrimmedMatch(word, row.*from)) found = row.*to;
  }
  return found;
}

constexpr std::string_view kNoDate = "\"0002-02-02 02:02:02.000000000\"";

// A Zaurus date of one byte or none is no date.
void AppendStampOrNoDate(LineBuilder& out, std::string_view date) {
  if (date.size() >= 2) {
    AppendOrganizerStamp(out, FromZaurusDate(date));
  } else {
    out.Append(kNoDate);
  }
}

// An Organizer stamp whose year begins with 0 (or that has no byte 1) is
// no date.
bool IsNoDate(std::string_view stamp) { return ByteAt(stamp, 1) == '0'; }

void ZaurusToOrganizer(const Record& r, const RecordContext&, LineBuilder& out) {
  using namespace zaurus_todo;
  out.Append(r.line()[kZaurusSecretByte] == ' ' ? "0,\"\"," : "1,\"\",");
  AppendOrganizerStamp(out, FromZaurusDate(r.field(kWritten)));
  out.Append(',');
  AppendStampOrNoDate(out, r.field(kDue));
  out.Append(',');
  out.Append(r.field(kText));
  out.Append(",\"\",\"\",");
  out.Append(Priority(r.field(kPriority), &PriorityRow::zaurus, &PriorityRow::organizer));
  out.Append(',');
  AppendStampOrNoDate(out, r.field(kDealtWith));
  out.Append(',');
  std::string_view check = r.field(kCheck);
  if (check.size() > 1 && check[1] == 'Y') out.Append(kDone);
}

void OrganizerToZaurus(const Record& r, const RecordContext& context,
                       LineBuilder& out) {
  using namespace organizer_todo;
  out.Append(r.line()[kOrganizerSecretByte] == '0' ? "\" \"," : "\"Y\",");
  out.Append(TrimmedMatch(r.field(kStatus), kDone) ? "\"Y\"," : "\" \",");
  out.Append(Priority(r.field(kPriority), &PriorityRow::organizer, &PriorityRow::zaurus));
  out.Append(',');
  out.Append(r.field(kText));
  out.Append(',');
  if (!IsNoDate(r.field(kEnd))) AppendZaurusDate(out, FromOrganizer(r.field(kEnd)));
  out.Append(',');
  if (!context.pi3000 && !IsNoDate(r.field(kDue))) {
    AppendZaurusDate(out, FromOrganizer(r.field(kDue)));
  }
  out.Append(',');
  AppendZaurusDate(out, IsNoDate(r.field(kStart)) ? context.run_date
                                                  : FromOrganizer(r.field(kStart)));
}

}  // namespace

const Converter ToDoZaurusToOrganizer{"ToDoZaurusToOrganizer", &kZaurusActionListFormat,
                                      &kOrganizerToDoFormat, ZaurusToOrganizer};
const Converter ToDoOrganizerToZaurus{"ToDoOrganizerToZaurus", &kOrganizerToDoFormat,
                                      &kZaurusActionListFormat, OrganizerToZaurus, true};

}  // namespace miravel
