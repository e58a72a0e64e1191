#include "convert/converters.h"

#include "convert/framed.h"
#include "convert/marks.h"

namespace miravel {
namespace schedule_lines {
namespace {

// Fields not carried over to Organizer 97: cost code, customer code, 保留.
constexpr std::string_view kOrganizerTail = ",\"\",\"\",0";

// Secret flag, empty category, start and end stamps, entry text.
[[gnu::always_inline]] inline void AppendOrganizerEntry(LineBuilder& out, bool secret, const StampParts& start,
                          const StampParts& end, std::string_view text) {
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
  ZaurusField date(r.field(kDate)), start(r.field(kStart)), end(r.field(kEnd));
  StampParts day = ZaurusDateParts(date);
  AppendOrganizerEntry(out, ZaurusSecret(r), AtZaurusTime(day, start), AtZaurusTime(day, end),
                       r.field(kText));
}

void OrganizerToZaurus(const Record& r, const RecordContext&, LineBuilder& out) {
  using namespace organizer_schedule;
  OrganizerField start_field(r.field(kStart)), end(r.field(kEnd));
  StampParts start = OrganizerParts(start_field);
  out.Append(OrganizerSecret(r) ? "\"Y\",\" \"," : "\" \",\" \",");
  out.Append(r.field(kText));
  out.Append(',');
  AppendZaurusDate(out, start);
  out.Append(',');
  AppendZaurusTime(out, start);
  out.Append(',');
  AppendZaurusTime(out, OrganizerParts(end));
  out.Append(",\"0\"");
}

void ZdtranToOrganizer(const Record& r, const RecordContext&, LineBuilder& out) {
  using namespace zdtran_schedule;
  ZdtranField start(r.field(kStart)), end(r.field(kEnd));
  AppendOrganizerEntry(out, ZdtranSecret(r), ZdtranParts(start), ZdtranParts(end),
                       WithoutLineEnd(r.field(kText)));
}

void OrganizerToZdtran(const Record& r, const RecordContext&, LineBuilder& out) {
  using namespace organizer_schedule;
  OrganizerField start(r.field(kStart)), end(r.field(kEnd));
  out.Append(OrganizerSecret(r) ? "\"D\",\"*\"," : "\"D\",\" \",");
  AppendZdtranTime(out, OrganizerParts(start));
  out.Append(',');
  AppendZdtranTime(out, OrganizerParts(end));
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

template struct Framed<schedule_lines::ZaurusToOrganizer>;
template struct Framed<schedule_lines::OrganizerToZaurus>;
template struct Framed<schedule_lines::ZdtranToOrganizer>;
template struct Framed<schedule_lines::OrganizerToZdtran>;
}  // namespace miravel
