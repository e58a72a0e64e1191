#include "convert/schedule.h"

#include "convert/marks.h"

namespace miravel {
namespace schedule_lines {
namespace {

// Fields not carried over to Organizer 97: cost code, customer code, 保留.
constexpr std::string_view kOrganizerTail = ",\"\",\"\",0";

// Secret flag, empty category, start and end stamps, entry text.
void AppendOrganizerEntry(LineBuilder& out, bool secret, const Stamp& start,
                          const Stamp& end, std::string_view text) {
  out.Append(secret ? "1,\"\"," : "0,\"\",");
  AppendOrganizerStamp(out, start);
  out.Append(',');
  AppendOrganizerStamp(out, end);
  out.Append(',');
  out.Append(text);
  out.Append(kOrganizerTail);
}

}  // namespace

// Start and end lie on the entry's one date.
void ZaurusToOrganizer(const Record& r, const RecordContext&, LineBuilder& out) {
  using namespace zaurus_schedule;
  Stamp day = FromZaurusDate(r.field(kDate));
  AppendOrganizerEntry(out, ZaurusSecret(r), WithZaurusTime(day, r.field(kStart)),
                       WithZaurusTime(day, r.field(kEnd)), r.field(kText));
}

void OrganizerToZaurus(const Record& r, const RecordContext&, LineBuilder& out) {
  using namespace organizer_schedule;
  Stamp start = FromOrganizer(r.field(kStart));
  out.Append(OrganizerSecret(r) ? "\"Y\",\" \"," : "\" \",\" \",");
  out.Append(r.field(kText));
  out.Append(',');
  AppendZaurusDate(out, start);
  out.Append(',');
  AppendZaurusTime(out, start);
  out.Append(',');
  AppendZaurusTime(out, FromOrganizer(r.field(kEnd)));
  out.Append(",\"0\"");
}

void ZdtranToOrganizer(const Record& r, const RecordContext&, LineBuilder& out) {
  using namespace zdtran_schedule;
  AppendOrganizerEntry(out, ZdtranSecret(r), FromZdtran(r.field(kStart)),
                       FromZdtran(r.field(kEnd)), WithoutLineEnd(r.field(kText)));
}

void OrganizerToZdtran(const Record& r, const RecordContext&, LineBuilder& out) {
  using namespace organizer_schedule;
  out.Append(OrganizerSecret(r) ? "\"D\",\"*\"," : "\"D\",\" \",");
  AppendZdtranTime(out, FromOrganizer(r.field(kStart)));
  out.Append(',');
  AppendZdtranTime(out, FromOrganizer(r.field(kEnd)));
  out.Append(",,\" \",");
  // The text's last byte, its closing quote as Organizer 97 writes it,
  // becomes a quote; an empty text has none to replace.
  std::string_view text = r.field(kText);
  if (text.empty()) {
    out.Append("\"\"");
  } else {
    out.Append(text.substr(0, text.size() - 1));
    out.Append('"');
  }
}

}  // namespace schedule_lines
}  // namespace miravel
