#include "convert/anniversary.h"

#include "convert/framed.h"
#include "convert/marks.h"

namespace miravel {
namespace anniversary_lines {
namespace {

// A Zaurus record's month and day sit at fixed places of its line,
// wherever field 2 begins.
constexpr std::size_t kMonthByte = 7;
constexpr std::size_t kDayByte = 10;

}  // namespace

void ZaurusToOrganizer(const Record& r, const RecordContext&, LineBuilder& out) {
  using namespace zaurus_anniversary;
  LineHead<kDayByte + 2> head(r.line());
  // Only an upper-case Y is a secret anniversary.
  out.Append(ZaurusAnniversarySecret(r) ? "1,\"\"," : "0,\"\",");
  AppendOrganizerStamp(out, In1900(head.b + kMonthByte, head.b + kDayByte));
  out.Append(',');
  out.Append(WithoutLineEnd(r.field(kText)));
  out.Append(",\"\",\"\",1,");
}

void OrganizerToZaurus(const Record& r, const RecordContext&, LineBuilder& out) {
  using namespace organizer_anniversary;
  OrganizerField field(r.field(kDate));
  StampParts date = OrganizerParts(field);
  char month_day[10] = {',', '0', '4', '/', date.month[0], date.month[1],
                        '/', date.day[0],  date.day[1],   ','};
  // Only a 1 is a secret anniversary.
  out.Append(OrganizerAnniversarySecret(r) ? "\"Y\"" : "\" \"");
  out.Append(month_day, 10);
  out.Append(r.field(kText));
}

}  // namespace anniversary_lines

template struct Framed<anniversary_lines::ZaurusToOrganizer>;
template struct Framed<anniversary_lines::OrganizerToZaurus>;
}  // namespace miravel
