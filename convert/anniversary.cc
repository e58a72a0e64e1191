#include "convert/converters.h"

#include <cstring>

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
  // Only a 1 is a secret anniversary.
  out.Append(OrganizerAnniversarySecret(r) ? "\"Y\"" : "\" \"");
  // Written in place: bytes stored one by one and then read back as a word
  // wait for every store to land first.
  char* p = out.Extend(10);
  std::memcpy(p, ",04/", 4);
  std::memcpy(p + 4, date.month, 2);
  p[6] = '/';
  std::memcpy(p + 7, date.day, 2);
  p[9] = ',';
  out.Append(r.field(kText));
}

}  // namespace anniversary_lines

template struct Framed<anniversary_lines::ZaurusToOrganizer>;
template struct Framed<anniversary_lines::OrganizerToZaurus>;
}  // namespace miravel
