#include "convert/schedule.h"

namespace miravel {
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

// Zaurus: S, アラーム, text, date, start, end, alarm time.
// Start and end lie on the entry's one date.
void ZaurusToOrganizer(const Record& r, const RecordContext&, LineBuilder& out) {
  Stamp day = FromZaurusDate(r.field(4));
  AppendOrganizerEntry(out, r.line()[1] != ' ', WithZaurusTime(day, r.field(5)),
                       WithZaurusTime(day, r.field(6)), r.field(3));
}

// Organizer: secret, category, start, end, text, cost, customer, 保留.
void OrganizerToZaurus(const Record& r, const RecordContext&, LineBuilder& out) {
  Stamp start = FromOrganizer(r.field(3));
  out.Append(r.line()[0] == '0' ? "\" \",\" \"," : "\"Y\",\" \",");
  out.Append(r.field(5));
  out.Append(',');
  AppendZaurusDate(out, start);
  out.Append(',');
  AppendZaurusTime(out, start);
  out.Append(',');
  AppendZaurusTime(out, FromOrganizer(r.field(4)));
  out.Append(",\"0\"");
}

// ZDTRAN: kind, secret, start, end, alarm time, alarm setting, text.
void ZdtranToOrganizer(const Record& r, const RecordContext&, LineBuilder& out) {
  AppendOrganizerEntry(out, r.line()[5] != ' ', FromZdtran(r.field(3)),
                       FromZdtran(r.field(4)), WithoutLineEnd(r.field(7)));
}

void OrganizerToZdtran(const Record& r, const RecordContext&, LineBuilder& out) {
  out.Append(r.line()[0] == '0' ? "\"D\",\" \"," : "\"D\",\"*\",");
  AppendZdtranTime(out, FromOrganizer(r.field(3)));
  out.Append(',');
  AppendZdtranTime(out, FromOrganizer(r.field(4)));
  out.Append(",,\" \",");
  // The text's last byte, its closing quote as Organizer 97 writes it,
  // becomes a quote; an empty text has none to replace.
  std::string_view text = r.field(5);
  if (text.empty()) {
    out.Append("\"\"");
  } else {
    out.Append(text.substr(0, text.size() - 1));
    out.Append('"');
  }
}

}  // namespace

const Converter ScheduleZaurusToOrganizer{"ScheduleZaurusToOrganizer",
                                          &kZaurusScheduleFormat,
                                          &kOrganizerScheduleFormat,
                                          ZaurusToOrganizer};
const Converter ScheduleOrganizerToZaurus{"ScheduleOrganizerToZaurus",
                                          &kOrganizerScheduleFormat,
                                          &kZaurusScheduleFormat,
                                          OrganizerToZaurus};
const Converter ScheduleZdtranToOrganizer{"ScheduleZdtranToOrganizer",
                                          &kZdtranScheduleFormat,
                                          &kOrganizerScheduleFormat,
                                          ZdtranToOrganizer};
const Converter ScheduleOrganizerToZdtran{"ScheduleOrganizerToZdtran",
                                          &kOrganizerScheduleFormat,
                                          &kZdtranScheduleFormat,
                                          OrganizerToZdtran};

}  // namespace miravel
