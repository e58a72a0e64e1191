/*
 * Turns calendar items into record lines for the Zaurus, Organizer 97 and ZDTRAN. AppendRecord
 * makes room at the end of a string, has the format's write_record fill it through a LineBuilder,
 * and cuts the string back to what was built. The writers turn dates into Stamps and hand them on
 * as StampParts, which only point into the Stamp. Texts and categories go out byte for byte, so an
 * item has to bring them already quoted and encoded.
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

void OrganizerDate(LineBuilder& out, const std::optional<Date>& d) {
  if (d) {
    // The parts point into the temporary Stamp, which lives until this statement ends; kept in a
    // variable, they would dangle.
    AppendOrganizerStamp(out, PartsOf(StampOf(*d)));
  } else {
    out.Append(kOrganizerNoDate);
  }
}

// The empty quoted fields the converters write where they have nothing.
constexpr std::string_view kEmpty = "\"\"";

std::string_view Category(const Item& item) { return item.category.empty() ? kEmpty : item.category; }

// An event's start and its end; one without an end ends when it starts.
struct StartAndEnd {
  explicit StartAndEnd(const Item& item) : start(StampOf(item.start)), end(StampOf(item.end.value_or(item.start))) {}
  Stamp start, end;
};

}  // namespace

void WriteZaurusScheduleRecord(const Item& item, const RecordContext&, LineBuilder& line) {
  const StartAndEnd t(item);
  line.Append(item.secret ? "\"Y\",\" \"," : "\" \",\" \",");
  line.Append(item.text);
  line.Append(',');
  AppendZaurusDate(line, PartsOf(t.start));
  line.Append(',');
  AppendZaurusTime(line, PartsOf(t.start));
  line.Append(',');
  // The record has one date, the start's, so only the end's time of day is kept: 10:30 the next
  // day becomes 10:30:00.
  AppendZaurusTime(line, PartsOf(t.end));
  line.Append(",\"0\"");
}

void WriteOrganizerScheduleRecord(const Item& item, const RecordContext&, LineBuilder& line) {
  const StartAndEnd t(item);
  line.Append(item.secret ? "1," : "0,");
  line.Append(Category(item));
  line.Append(',');
  AppendOrganizerStamp(line, PartsOf(t.start));
  line.Append(',');
  AppendOrganizerStamp(line, PartsOf(t.end));
  line.Append(',');
  line.Append(item.text);
  // Empty cost and customer codes and a 保留 of 0, the same tail the converters write.
  line.Append(",\"\",\"\",0");
}

void WriteZdtranScheduleRecord(const Item& item, const RecordContext&, LineBuilder& line) {
  const StartAndEnd t(item);
  line.Append(item.secret ? "\"D\",\"*\"," : "\"D\",\" \",");
  AppendZdtranTime(line, PartsOf(t.start));
  line.Append(',');
  AppendZdtranTime(line, PartsOf(t.end));
  line.Append(",,\" \",");
  line.Append(item.text);
}

void WriteZaurusAnniversaryRecord(const Item& item, const RecordContext&, LineBuilder& line) {
  line.Append(item.secret ? "\"Y\"," : "\" \",");
  // The Zaurus keeps an anniversary in 1904, written 04.
  AppendZaurusDate(line, PartsOf(StampOf(Date{1904, item.day.month, item.day.day})));
  line.Append(',');
  line.Append(item.text);
}

void WriteOrganizerAnniversaryRecord(const Item& item, const RecordContext&, LineBuilder& line) {
  line.Append(item.secret ? "1," : "0,");
  line.Append(Category(item));
  line.Append(',');
  AppendOrganizerStamp(line, PartsOf(StampOf(item.day)));
  line.Append(',');
  line.Append(item.text);
  line.Append(item.yearly ? ",\"\",\"\",1," : ",\"\",\"\",0,");
}

void WriteZaurusActionListRecord(const Item& item, const RecordContext& context, LineBuilder& line) {
  line.Append(item.secret ? "\"Y\"," : "\" \",");
  line.Append(item.done ? "\"Y\"," : "\" \",");
  // The row indexes the priority table unchecked, so it has to be 0 to 3.
  line.Append(ZaurusPriority(item.priority_row));
  line.Append(',');
  line.Append(item.text);
  line.Append(',');
  // Without a date nothing stands between the commas, which ZaurusHasDate reads as no date.
  if (item.dealt) AppendZaurusDate(line, PartsOf(StampOf(*item.dealt)));
  line.Append(',');
  if (item.due && !context.pi3000) AppendZaurusDate(line, PartsOf(StampOf(*item.due)));
  line.Append(',');
  AppendZaurusDate(line, PartsOf(item.written ? StampOf(*item.written) : context.run_date));
}

void WriteOrganizerToDoRecord(const Item& item, const RecordContext&, LineBuilder& line) {
  line.Append(item.secret ? "1," : "0,");
  line.Append(Category(item));
  line.Append(',');
  OrganizerDate(line, item.written);
  line.Append(',');
  OrganizerDate(line, item.due);
  line.Append(',');
  line.Append(item.text);
  line.Append(",\"\",\"\",");
  // The same row number as in the Zaurus list, from the other column: row 1 is Ａ there and 優先順位 2
  // here.
  line.Append(OrganizerPriority(item.priority_row));
  line.Append(',');
  OrganizerDate(line, item.dealt);
  line.Append(',');
  if (item.done) line.Append(OrganizerDoneWord());
}

void AppendRecord(const Format& format, const Item& item, const RecordContext& context, std::string& text) {
  // Built as the converters build theirs, in place, in room for the texts
  // and what the format adds around them.
  const std::size_t at = text.size(), room = item.text.size() + item.category.size() + LineBuilder::kMaxGrowth;
  // Growing may move the string, so the builder takes its address only afterwards. With 50 bytes
  // already there, 100 of text and 20 of category, room is 376 and the string grows to 426. No
  // spill is given, so the line has to fit.
  text.resize(at + room);
  LineBuilder line(text.data() + at, room);
  format.write_record(item, context, line);
  text.resize(at + line.size());
}

}  // namespace miravel
