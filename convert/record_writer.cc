/*
 * Turns one calendar item into one record line of the format asked for. The predicates tell a
 * caller beforehand what a format can hold, since AppendRecord does not check the year, the item's
 * kind or the end date itself. Dates and times become a Stamp, then StampParts that point into it,
 * and the writers of stamp.h copy the digits from there into the line.
 */
#include "convert/record_writer.h"

#include "convert/line_builder.h"
#include "convert/marks.h"
#include "convert/stamp.h"

namespace miravel {
namespace {

// Items' dates and times as the stamps the converters read and write.
Stamp StampOf(const Date& d) { return FromCalendar({d.year, d.month, d.day}); }
Stamp StampOf(const DateTime& t) { return StampAt({t.date.year, t.date.month, t.date.day}, t.hour, t.minute, t.second); }

// The parts point into the temporary Stamp, which lives until the end of the statement; parts kept
// in a variable would outlast their bytes.
void OrganizerDate(LineBuilder& out, const std::optional<Date>& d) {
  if (d) {
    AppendOrganizerStamp(out, PartsOf(StampOf(*d)));
  } else {
    out.Append(kOrganizerNoDate);
  }
}

// The empty quoted fields the converters write where they have nothing.
constexpr std::string_view kEmpty = "\"\"";

std::string_view Category(const Item& item) { return item.category.empty() ? kEmpty : item.category; }

}  // namespace

// Both schedule formats of the link and Organizer 97's own fall through to kEvent, as does any
// format not named here.
Item::Kind KindOf(const Format& f) {
  if (SameFormat(f, kZaurusAnniversaryFormat) || SameFormat(f, kOrganizerAnniversaryFormat)) return Item::Kind::kAnniversary;
  if (SameFormat(f, kZaurusActionListFormat) || SameFormat(f, kOrganizerToDoFormat)) return Item::Kind::kTask;
  return Item::Kind::kEvent;
}

bool HoldsYear(const Format& f, int year) {
  if (SameFormat(f, kZaurusAnniversaryFormat)) return true;
  // Only two digits are written, and Century reads 69 to 99 back as 19xx, the rest as 20xx: 1969
  // comes back from "69", but 1968 would come back from "68" as 2068.
  if (SameFormat(f, kZaurusScheduleFormat) || SameFormat(f, kZaurusActionListFormat)) return year >= 1969 && year <= 2068;
  return year >= 1 && year <= 9999;
}

bool HoldsEndDate(const Format& f) { return !SameFormat(f, kZaurusScheduleFormat); }

bool HoldsCategory(const Format& f) {
  return SameFormat(f, kOrganizerScheduleFormat) || SameFormat(f, kOrganizerAnniversaryFormat) || SameFormat(f, kOrganizerToDoFormat);
}

void AppendRecord(const Format& f, const Item& item, bool pi3000, const Date& run_date, std::string& text) {
  // Built as the converters build theirs, in place, in room for the texts
  // and what the format adds around them.
  const std::size_t at = text.size(), room = item.text.size() + item.category.size() + LineBuilder::kMaxGrowth;
  // The resize may move the string's bytes, so the builder takes its pointer only afterwards, and
  // the item's texts must not lie in `text` itself.
  text.resize(at + room);
  LineBuilder line(text.data() + at, room);
  // Named variables, because the parts taken from them below point into them.
  const Stamp start = StampOf(item.start), end = StampOf(item.end.value_or(item.start));
  if (SameFormat(f, kZaurusScheduleFormat)) {
    line.Append(item.secret ? "\"Y\"," : "\" \",");
    line.Append("\" \",");
    line.Append(item.text);
    line.Append(',');
    AppendZaurusDate(line, PartsOf(start));
    line.Append(',');
    AppendZaurusTime(line, PartsOf(start));
    line.Append(',');
    // Only the end's time is written, so an end on another day loses its date here; HoldsEndDate
    // tells callers so.
    AppendZaurusTime(line, PartsOf(end));
    line.Append(",\"0\"");
  } else if (SameFormat(f, kOrganizerScheduleFormat)) {
    line.Append(item.secret ? "1," : "0,");
    line.Append(Category(item));
    line.Append(',');
    AppendOrganizerStamp(line, PartsOf(start));
    line.Append(',');
    AppendOrganizerStamp(line, PartsOf(end));
    line.Append(',');
    line.Append(item.text);
    line.Append(",\"\",\"\",0");
  } else if (SameFormat(f, kZdtranScheduleFormat)) {
    line.Append(item.secret ? "\"D\",\"*\"," : "\"D\",\" \",");
    AppendZdtranTime(line, PartsOf(start));
    line.Append(',');
    AppendZdtranTime(line, PartsOf(end));
    line.Append(",,\" \",");
    line.Append(item.text);
  } else if (SameFormat(f, kZaurusAnniversaryFormat)) {
    line.Append(item.secret ? "\"Y\"," : "\" \",");
    // The Zaurus keeps an anniversary in 1904, written 04.
    AppendZaurusDate(line, PartsOf(StampOf(Date{1904, item.day.month, item.day.day})));
    line.Append(',');
    line.Append(item.text);
  } else if (SameFormat(f, kOrganizerAnniversaryFormat)) {
    line.Append(item.secret ? "1," : "0,");
    line.Append(Category(item));
    line.Append(',');
    AppendOrganizerStamp(line, PartsOf(StampOf(item.day)));
    line.Append(',');
    line.Append(item.text);
    line.Append(item.yearly ? ",\"\",\"\",1," : ",\"\",\"\",0,");
  } else if (SameFormat(f, kZaurusActionListFormat)) {
    line.Append(item.secret ? "\"Y\"," : "\" \",");
    line.Append(item.done ? "\"Y\"," : "\" \",");
    // The row indexes the priority table unchecked, so it must lie from 0 to kPriorityRows - 1.
    line.Append(ZaurusPriority(item.priority_row));
    line.Append(',');
    line.Append(item.text);
    line.Append(',');
    // A date left out still gets its comma, which keeps the later fields in their places.
    if (item.dealt) AppendZaurusDate(line, PartsOf(StampOf(*item.dealt)));
    line.Append(',');
    if (item.due && !pi3000) AppendZaurusDate(line, PartsOf(StampOf(*item.due)));
    line.Append(',');
    AppendZaurusDate(line, PartsOf(StampOf(item.written.value_or(run_date))));
  } else {
    // Reached by every format not matched above, so a new format needs its own branch before this
    // one.
    line.Append(item.secret ? "1," : "0,");
    line.Append(Category(item));
    line.Append(',');
    OrganizerDate(line, item.written);
    line.Append(',');
    OrganizerDate(line, item.due);
    line.Append(',');
    line.Append(item.text);
    line.Append(",\"\",\"\",");
    line.Append(OrganizerPriority(item.priority_row));
    line.Append(',');
    OrganizerDate(line, item.dealt);
    line.Append(',');
    if (item.done) line.Append(OrganizerDoneWord());
  }
  // Cuts off the room not used; what stood before `at` stays as it was.
  text.resize(at + line.size());
}

}  // namespace miravel
