#include "convert/record_writer.h"

#include <cstdio>

#include "convert/marks.h"

namespace miravel {
namespace {

template <class... Numbers>
void Append(std::string& line, const char* form, Numbers... numbers) {
  char text[32];
  std::snprintf(text, sizeof text, form, numbers...);
  line += text;
}

void ZaurusDate(std::string& line, const Date& d) { Append(line, "%02d/%02d/%02d", d.year % 100, d.month, d.day); }
void ZaurusTime(std::string& line, const DateTime& t) { Append(line, "%02d:%02d:%02d", t.hour, t.minute, t.second); }

void OrganizerStamp(std::string& line, const DateTime& t) {
  Append(line, "\"%04d-%02d-%02d ", t.date.year, t.date.month, t.date.day);
  Append(line, "%02d:%02d:%02d.000000000\"", t.hour, t.minute, t.second);
}
void OrganizerDate(std::string& line, const std::optional<Date>& d) {
  if (d) {
    OrganizerStamp(line, {*d, 0, 0, 0});
  } else {
    line += kOrganizerNoDate;
  }
}

void ZdtranTime(std::string& line, const DateTime& t) {
  Append(line, "\"%04d%02d%02d", t.date.year, t.date.month, t.date.day);
  Append(line, "%02d%02d  \"", t.hour, t.minute);
}

// The empty quoted fields the converters write where they have nothing.
constexpr std::string_view kEmpty = "\"\"";

std::string_view Category(const Item& item) { return item.category.empty() ? kEmpty : item.category; }

}  // namespace

Item::Kind KindOf(const Format& f) {
  if (SameFormat(f, kZaurusAnniversaryFormat) || SameFormat(f, kOrganizerAnniversaryFormat)) return Item::Kind::kAnniversary;
  if (SameFormat(f, kZaurusActionListFormat) || SameFormat(f, kOrganizerToDoFormat)) return Item::Kind::kTask;
  return Item::Kind::kEvent;
}

bool HoldsYear(const Format& f, int year) {
  if (SameFormat(f, kZaurusAnniversaryFormat)) return true;
  if (SameFormat(f, kZaurusScheduleFormat) || SameFormat(f, kZaurusActionListFormat)) return year >= 1969 && year <= 2068;
  return year >= 1 && year <= 9999;
}

bool HoldsEndDate(const Format& f) { return !SameFormat(f, kZaurusScheduleFormat); }

bool HoldsCategory(const Format& f) {
  return SameFormat(f, kOrganizerScheduleFormat) || SameFormat(f, kOrganizerAnniversaryFormat) || SameFormat(f, kOrganizerToDoFormat);
}

void AppendRecord(const Format& f, const Item& item, bool pi3000, const Date& run_date, std::string& line) {
  DateTime end = item.end.value_or(item.start);
  if (SameFormat(f, kZaurusScheduleFormat)) {
    line += item.secret ? "\"Y\"," : "\" \",";
    line += "\" \",";
    line += item.text;
    line += ',';
    ZaurusDate(line, item.start.date);
    line += ',';
    ZaurusTime(line, item.start);
    line += ',';
    ZaurusTime(line, end);
    line += ",\"0\"";
  } else if (SameFormat(f, kOrganizerScheduleFormat)) {
    line += item.secret ? "1," : "0,";
    line += Category(item);
    line += ',';
    OrganizerStamp(line, item.start);
    line += ',';
    OrganizerStamp(line, end);
    line += ',';
    line += item.text;
    line += ",\"\",\"\",0";
  } else if (SameFormat(f, kZdtranScheduleFormat)) {
    line += item.secret ? "\"D\",\"*\"," : "\"D\",\" \",";
    ZdtranTime(line, item.start);
    line += ',';
    ZdtranTime(line, end);
    line += ",,\" \",";
    line += item.text;
  } else if (SameFormat(f, kZaurusAnniversaryFormat)) {
    line += item.secret ? "\"Y\"," : "\" \",";
    Append(line, "04/%02d/%02d,", item.day.month, item.day.day);
    line += item.text;
  } else if (SameFormat(f, kOrganizerAnniversaryFormat)) {
    line += item.secret ? "1," : "0,";
    line += Category(item);
    line += ',';
    OrganizerStamp(line, {item.day, 0, 0, 0});
    line += ',';
    line += item.text;
    line += item.yearly ? ",\"\",\"\",1," : ",\"\",\"\",0,";
  } else if (SameFormat(f, kZaurusActionListFormat)) {
    line += item.secret ? "\"Y\"," : "\" \",";
    line += item.done ? "\"Y\"," : "\" \",";
    line += ZaurusPriority(item.priority_row);
    line += ',';
    line += item.text;
    line += ',';
    if (item.dealt) ZaurusDate(line, *item.dealt);
    line += ',';
    if (item.due && !pi3000) ZaurusDate(line, *item.due);
    line += ',';
    ZaurusDate(line, item.written.value_or(run_date));
  } else {
    line += item.secret ? "1," : "0,";
    line += Category(item);
    line += ',';
    OrganizerDate(line, item.written);
    line += ',';
    OrganizerDate(line, item.due);
    line += ',';
    line += item.text;
    line += ",\"\",\"\",";
    line += OrganizerPriority(item.priority_row);
    line += ',';
    OrganizerDate(line, item.dealt);
    line += ',';
    if (item.done) line += OrganizerDoneWord();
  }
}

}  // namespace miravel
