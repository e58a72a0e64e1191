/*
 * Builds the fields of one action-list line in the other format's CSV. Each converter appends its
 * columns strictly left to right, with commas and fixed quotes as literals, so the order of the
 * calls is the column order. Texts are copied as the record holds them.
 */
#include "convert/todo.h"

#include "convert/marks.h"

namespace miravel {
namespace todo_lines {
namespace {

void AppendStampOrNoDate(LineBuilder& out, std::string_view date) {
  if (ZaurusHasDate(date)) {
    AppendOrganizerStamp(out, FromZaurusDate(date));
  } else {
    out.Append(kOrganizerNoDate);
  }
}

}  // namespace

void ZaurusToOrganizer(const Record& r, const RecordContext&, LineBuilder& out) {
  using namespace zaurus_todo;
  out.Append(ZaurusSecret(r) ? "1,\"\"," : "0,\"\",");
  AppendOrganizerStamp(out, FromZaurusDate(r.field(kWritten)));
  out.Append(',');
  AppendStampOrNoDate(out, r.field(kDue));
  out.Append(',');
  out.Append(r.field(kText));
  out.Append(",\"\",\"\",");
  out.Append(OrganizerPriority(ZaurusPriorityRow(r.field(kPriority))));
  out.Append(',');
  AppendStampOrNoDate(out, r.field(kDealtWith));
  out.Append(',');
  if (ZaurusDone(r)) out.Append(OrganizerDoneWord());
}

void OrganizerToZaurus(const Record& r, const RecordContext& context,
                       LineBuilder& out) {
  using namespace organizer_todo;
  out.Append(OrganizerSecret(r) ? "\"Y\"," : "\" \",");
  out.Append(OrganizerDone(r) ? "\"Y\"," : "\" \",");
  out.Append(ZaurusPriority(OrganizerPriorityRow(r.field(kPriority))));
  out.Append(',');
  out.Append(r.field(kText));
  out.Append(',');
  if (OrganizerHasDate(r.field(kEnd))) AppendZaurusDate(out, FromOrganizer(r.field(kEnd)));
  out.Append(',');
  // The due date is dropped for a PI-3000 even when the record has one; the commas around it are
  // still written, so the last column keeps its place.
  if (!context.pi3000 && OrganizerHasDate(r.field(kDue))) {
    AppendZaurusDate(out, FromOrganizer(r.field(kDue)));
  }
  out.Append(',');
  // Without a start date, the run date fills this column.
  AppendZaurusDate(out, OrganizerHasDate(r.field(kStart)) ? FromOrganizer(r.field(kStart))
                                                          : context.run_date);
}

}  // namespace todo_lines
}  // namespace miravel
