#include "convert/anniversary.h"

namespace miravel {
namespace {

// Zaurus: S, 月日, text. Month and day sit at fixed places of the line,
// wherever field 2 begins; Organizer 97 keeps them in the year 1900.
void ZaurusToOrganizer(const Record& r, const RecordContext&, LineBuilder& out) {
  std::string_view line = r.line();
  Stamp date{{'1', '9', '0', '0'},
             {ByteAt(line, 7), ByteAt(line, 8)},
             {ByteAt(line, 10), ByteAt(line, 11)},
             {'0', '0'},
             {'0', '0'},
             {'0', '0'}};
  // Only an upper-case Y is a secret anniversary.
  out.Append(line[1] == 'Y' ? "1,\"\"," : "0,\"\",");
  AppendOrganizerStamp(out, date);
  out.Append(',');
  out.Append(WithoutLineEnd(r.field(3)));
  out.Append(",\"\",\"\",1,");
}

// Organizer: secret, category, date, text, cost, customer, 毎年表示, 星座.
void OrganizerToZaurus(const Record& r, const RecordContext&, LineBuilder& out) {
  std::string_view date = r.field(3);
  char month_day[10] = {',', '0', '4', '/', ByteAt(date, 6), ByteAt(date, 7),
                        '/', ByteAt(date, 9), ByteAt(date, 10), ','};
  // Only a 1 is a secret anniversary.
  out.Append(r.line()[0] == '1' ? "\"Y\"" : "\" \"");
  out.Append(month_day, 10);
  out.Append(r.field(4));
}

}  // namespace

const Converter AnniversaryZaurusToOrganizer{"AnniversaryZaurusToOrganizer",
                                             &kZaurusAnniversaryFormat,
                                             &kOrganizerAnniversaryFormat,
                                             ZaurusToOrganizer};
const Converter AnniversaryOrganizerToZaurus{"AnniversaryOrganizerToZaurus",
                                             &kOrganizerAnniversaryFormat,
                                             &kZaurusAnniversaryFormat,
                                             OrganizerToZaurus};

}  // namespace miravel
