/*
 * Builds one action list item's line in either direction, appending the fields in the output's
 * order and the commas between them. A due date or a date of completion that is missing becomes
 * the no-date constant on the way to Organizer and an empty field on the way to the Zaurus. A
 * missing start date becomes the run date instead, so that builder needs the context filled in.
 */
#include "convert/converters.h"

#include "convert/framed.h"
#include "convert/marks.h"

namespace miravel {
namespace action_list_lines {
namespace {

void AppendStampOrNoDate(LineBuilder& out, std::string_view date) {
  if (ZaurusHasDate(date)) {
    ZaurusField d(date);
    AppendOrganizerStamp(out, ZaurusDateParts(d));
  } else {
    out.Append(kOrganizerNoDate);
  }
}

void AppendDateIfThere(LineBuilder& out, std::string_view stamp) {
  if (OrganizerHasDate(stamp)) {
    OrganizerField f(stamp);
    AppendZaurusDate(out, OrganizerParts(f));
  }
}

}  // namespace

void ZaurusToOrganizer(const Record& r, const RecordContext&, LineBuilder& out) {
  using namespace zaurus_action_list;
  out.Append(ZaurusSecret(r) ? "1,\"\"," : "0,\"\",");
  ZaurusField written(r.field(kWritten));
  AppendOrganizerStamp(out, ZaurusDateParts(written));
  out.Append(',');
  AppendStampOrNoDate(out, r.field(kDue));
  out.Append(',');
  out.Append(r.field(kText));
  out.Append(",\"\",\"\",");
  // The two formats' priorities meet in a row: the inner call finds it from the Zaurus field, the
  // outer one gives Organizer's text for it.
  out.Append(OrganizerPriority(ZaurusPriorityRow(r.field(kPriority))));
  out.Append(',');
  AppendStampOrNoDate(out, r.field(kDealtWith));
  out.Append(',');
  // An item not done leaves this last field empty, after its comma.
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
  AppendDateIfThere(out, r.field(kEnd));
  out.Append(',');
  // With the PI-3000 flag the due date is left out, but the comma after it is still written, so
  // the start date keeps its place.
  if (!context.pi3000) AppendDateIfThere(out, r.field(kDue));
  out.Append(',');
  OrganizerField start(r.field(kStart));
  AppendZaurusDate(out, OrganizerHasDate(r.field(kStart)) ? OrganizerParts(start)
                                                          : PartsOf(context.run_date));
}

}  // namespace action_list_lines

template struct Framed<action_list_lines::ZaurusToOrganizer>;
template struct Framed<action_list_lines::OrganizerToZaurus>;
}  // namespace miravel
