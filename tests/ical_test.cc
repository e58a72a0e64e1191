// The iCalendar export: what it reads of each record, and what it writes
// as libical's own parser and restriction check see it.
#include <libical/ical.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/converters.h"
#include "convert/item.h"
#include "convert/record_writer.h"
#include "ical/export.h"
#include "ical/handles.h"
#include "request/outputs.h"
#include "request/request.h"
#include "tests/request_fixture.h"
#include "tests/test_util.h"

namespace miravel {
namespace {

using testing::Sjis;

// Splits the line and reads its record as an item. A line that does not split and a record that
// ReadItemOf refuses both come back as nullopt, so a test that must tell them apart splits for
// itself. The line and the record are static so that they outlive the return, should the item
// refer to their text; the next call overwrites both, so an item's texts are to be looked at
// before then.
std::optional<Item> Read(const Format& format, const std::string& utf8_line) {
  static std::string line;
  line = Sjis(utf8_line) + "\n";
  static Record record;
  if (!record.Split(line, format.record_commas)) return std::nullopt;
  return ReadItemOf(format, record).item;
}

// Each row is the real record syntax of one format with at most one thing wrong in its dates or
// times, next to good neighbours: 97/02/29 is refused because 1997 is no leap year, while 96/02/29
// passes. An anniversary's 04 is read as 1904, a leap year, so 04/02/29 passes and 04/02/30 does
// not.
TEST(IcalItemTest, DatesAndTimesMustBeRealOnes) {
  const struct {
    const Format& format;
    const char* line;
    // Whether an item comes back at all; the reason for a refusal is the next test's matter.
    bool real;
  } cases[] = {
      {kZaurusScheduleFormat, R"(" "," ","a",97/03/15,10:00:00,11:00:00,"0")", true},
      {kZaurusScheduleFormat, R"(" "," ","a",97/13/15,10:00:00,11:00:00,"0")", false},
      {kZaurusScheduleFormat, R"(" "," ","a",97/02/29,10:00:00,11:00:00,"0")", false},
      {kZaurusScheduleFormat, R"(" "," ","a",96/02/29,10:00:00,11:00:00,"0")", true},
      {kZaurusScheduleFormat, R"(" "," ","a",97/03/15,25:00:00,11:00:00,"0")", false},
      {kZaurusScheduleFormat, R"(" "," ","a",97/03/15,10:60:00,11:00:00,"0")", false},
      {kZaurusScheduleFormat, R"(" "," ","a",97/O3/15,10:00:00,11:00:00,"0")", false},
      // A field too short for its places is not read as zeros.
      {kZaurusScheduleFormat, R"(" "," ","a",97/03/15,10:00,11:00:00,"0")", false},
      {kZdtranScheduleFormat, R"("D"," ","199703151000","199703151100  ",," ","a")", true},
      {kZdtranScheduleFormat, R"("D"," ","1997031510","199703151100  ",," ","a")", false},
      {kOrganizerScheduleFormat, R"(0,"","2000-02-30 10:00:00.000000000","2000-03-01 10:00:00.000000000","a","","",0)", false},
      {kZaurusAnniversaryFormat, R"("Y",04/02/29,"a")", true},
      {kZaurusAnniversaryFormat, R"("Y",04/02/30,"a")", false},
      {kZaurusAnniversaryFormat, R"("Y",04/12/3)", false},
      {kOrganizerAnniversaryFormat, R"(0,"","0000-05-03 00:00:00.000000000","a","","",1,)", false},
      {kZaurusActionListFormat, R"(" "," ","Ａ","a",,,97/03/14)", true},
      {kZaurusActionListFormat, R"(" "," ","Ａ","a",97/3/1,,97/03/14)", false},
      {kZaurusActionListFormat, R"(" "," ","Ａ","a",,,)", true},  // no date is no date
      {kOrganizerToDoFormat, R"(0,"","0002-02-02 02:02:02.000000000","1997-04-31 00:00:00.000000000","a","","","なし","0002-02-02 02:02:02.000000000",)", false},
  };
  // The row's line is printed on a mismatch, as the loop goes on through the remaining rows.
  for (const auto& c : cases) EXPECT_EQ(Read(c.format, c.line).has_value(), c.real) << c.line;
}

// A flaw carries its kind and the number of its field, counted from 1: in the first row 97/02/29
// is the fourth field, so the flaw is kDate at 4. Where one field holds both date and time, the
// kind tells which part is wrong: the Organizer's "1997-03-15" has a good date but no time, and is
// kTime at 3.
TEST(IcalItemTest, AFlawNamesItsFieldAndWhetherDateOrTime) {
  using enum Flaw::Kind;
  const struct {
    const Format& format;
    const char* line;
    Flaw::Kind kind;
    int field;
  } cases[] = {
      {kZaurusScheduleFormat, R"(" "," ","a",97/02/29,10:00:00,11:00:00,"0")", kDate, 4},
      {kZaurusScheduleFormat, R"(" "," ","a",97/1/1,10:00:00,11:00:00,"0")", kDate, 4},
      {kZaurusScheduleFormat, R"(" "," ","a",97/03/15,24:00:00,11:00:00,"0")", kTime, 5},
      {kZaurusScheduleFormat, R"(" "," ","a",97/03/15,10:00:00,11:00,"0")", kTime, 6},
      {kOrganizerScheduleFormat, R"(0,"","1997-13-01 10:00:00.000000000","1997-03-15 11:00:00.000000000","a","","",0)", kDate, 3},
      {kOrganizerScheduleFormat, R"(0,"","1997-03-15 10:00:00.000000000","1997-03-15 10:61:00.000000000","a","","",0)", kTime, 4},
      {kOrganizerScheduleFormat, R"(0,"","1997-03-15","1997-03-15 11:00:00.000000000","a","","",0)", kTime, 3},
      {kZdtranScheduleFormat, R"("D"," ","199703001000  ","199703151100  ",," ","a")", kDate, 3},
      {kZaurusAnniversaryFormat, R"("Y",04/02/30,"a")", kDate, 2},
      {kOrganizerAnniversaryFormat, R"(0,"","1900-02-29 00:00:00.000000000","a","","",0,)", kDate, 3},
      {kZaurusActionListFormat, R"(" "," ","Ａ","a",97/00/01,,97/03/14)", kDate, 5},
      {kOrganizerToDoFormat, R"(0,"","1997-03-14 00:00:00.000000000","1997-04-31 00:00:00.000000000","a","","","なし","0002-02-02 02:02:02.000000000",)", kDate, 4},
  };
  for (const auto& c : cases) {
    static std::string line;
    line = Sjis(c.line) + "\n";
    Record record;
    // The split has to succeed first: a wrong number of commas would otherwise be taken for a flaw
    // in a date or time, and the row would test the wrong thing.
    ASSERT_TRUE(record.Split(line, c.format.record_commas)) << c.line;
    ItemRead read = ReadItemOf(c.format, record);
    // The flaw is looked at only once it is known that no item was read.
    ASSERT_FALSE(read.item) << c.line;
    EXPECT_EQ(read.flaw.kind, c.kind) << c.line;
    EXPECT_EQ(read.flaw.field, c.field) << c.line;
  }
  // From here on it is the text of a flaw that is tested. FlawText needs the record besides the
  // flaw, since it quotes the field as it stands in the input, after the column's name in the
  // format.
  std::string line = Sjis(R"(" "," ","a",97/02/29,10:00:00,11:00:00,"0")") + "\n";
  Record record;
  ASSERT_TRUE(record.Split(line, kZaurusScheduleFormat.record_commas));
  EXPECT_EQ(FlawText(kZaurusScheduleFormat, record, ReadItemOf(kZaurusScheduleFormat, record).flaw),
            "予定日「97/02/29」は暦にない日付です");
  // The quoted field keeps its own quotes and trailing blanks, as the expected text shows. The
  // hour 24 is what is refused; the day before it, 1997-03-15, is a real one, so the text speaks
  // of a time.
  line = Sjis(R"("D"," ","199703152400  ","199703151100  ",," ","a")") + "\n";
  ASSERT_TRUE(record.Split(line, kZdtranScheduleFormat.record_commas));
  EXPECT_EQ(FlawText(kZdtranScheduleFormat, record, ReadItemOf(kZdtranScheduleFormat, record).flaw),
            "開始時刻「\"199703152400  \"」は時刻として正しくありません");
}

// Covers dates that the reader works out instead of copying. Each item is checked before the next
// Read, which reuses the static line and record.
TEST(IcalItemTest, EndsAfterTheStartAndYearsThatLackTheDate) {
  // This format has one date for both times, so an end earlier than the start falls on the next
  // day: 23:00:00 to 01:00:30 on 1997-12-31 ends on 1998-01-01, across the month and the year,
  // with its 30 seconds kept.
  auto z = Read(kZaurusScheduleFormat, R"(" "," ","a",97/12/31,23:00:00,01:00:30,"0")");
  ASSERT_TRUE(z && z->end);
  EXPECT_EQ(z->end->date, (Date{1998, 1, 1}));
  EXPECT_EQ(z->end->second, 30);
  // An end equal to the start is no end; it is not moved on by a day as an earlier one is.
  auto same = Read(kZaurusScheduleFormat, R"(" "," ","a",97/12/31,23:00:00,23:00:00,"0")");
  ASSERT_TRUE(same);
  EXPECT_FALSE(same->end);
  // Here the end has a date of its own, and one on an earlier day is dropped. The record is still
  // read, without an end.
  auto earlier_day = Read(kOrganizerScheduleFormat, R"(0,"","1997-03-15 10:00:00.000000000","1997-03-14 11:00:00.000000000","a","","",0)");
  ASSERT_TRUE(earlier_day);
  EXPECT_FALSE(earlier_day->end);
  // 1900 is divisible by 100 but not by 400, so it has no 29 February. With the 1 near the end of
  // the record the anniversary moves to the first later year that has the day, 1904; with a 0
  // there the same date is refused, as the test of flaws shows. The leading 1 makes the item
  // secret.
  auto leap = Read(kOrganizerAnniversaryFormat, R"(1,"","1900-02-29 00:00:00.000000000","a","","",1,)");
  ASSERT_TRUE(leap);
  EXPECT_EQ(leap->day, (Date{1904, 2, 29}));
  EXPECT_TRUE(leap->secret);
  // The time of day in an anniversary's date has no effect on its day: 18:00 leaves it at 3 May.
  auto kept = Read(kOrganizerAnniversaryFormat, R"(0,"","1997-05-03 18:00:00.000000000","a","","",1,)");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->day, (Date{1997, 5, 3}));
}

// Only a pair of outer quotes is taken off, and then each doubled quote inside becomes one:
// "a""b""" loses its first and last character, and a""b"" becomes a"b". A lone quote is no pair
// and stays as it is.
TEST(IcalItemTest, TextsLoseTheirOuterQuotesAndDoubledOnes) {
  EXPECT_EQ(Unquoted(R"("a""b""")"), R"(a"b")");
  EXPECT_EQ(Unquoted(R"("")"), "");
  EXPECT_EQ(Unquoted(R"(abc)"), "abc");
  EXPECT_EQ(Unquoted(R"(")"), R"(")");
  // A calendar is chosen by the output's name alone. The extension counts in either case, but it
  // has to be a whole one: a name that is just ics, without a dot, and the longer .icsx are not
  // calendars.
  auto is_calendar = [](std::string_view name) {
    return Outputs().ForName(name).kind == OutputKind::kCalendar;
  };
  EXPECT_TRUE(is_calendar("a.ics"));
  EXPECT_TRUE(is_calendar("予定.ICS"));
  EXPECT_FALSE(is_calendar("ics"));
  EXPECT_FALSE(is_calendar("a.icsx"));
}

// The X-LIC-ERRORs of libical's parser in a calendar's components but
// those it raises for an empty SUMMARY: it takes an empty TEXT for no
// value and drops the property, where RFC 5545 allows one.
int ErrorsButEmptySummaries(icalcomponent* cal) {
  // Counts the errors to be forgiven, which are subtracted from libical's own total at the end.
  int empty = 0;
  // Looks at the calendar's direct children. libical keeps the position of such a walk inside the
  // component walked, so the inner loop over c's properties does not disturb this one over cal's
  // components; a second walk over cal's components within the body would.
  for (icalcomponent* c = icalcomponent_get_first_component(cal, ICAL_ANY_COMPONENT); c != nullptr;
       c = icalcomponent_get_next_component(cal, ICAL_ANY_COMPONENT)) {
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY)) {
      // Matched by the beginning of the message, so that whatever libical adds after it does not
      // matter.
      if (std::string_view(icalproperty_get_xlicerror(p)).starts_with("No value for SUMMARY property")) ++empty;
    }
  }
  // libical's total takes in the calendar itself and nested components, so an error outside the
  // direct children, or one with another message, remains in the result.
  return icalcomponent_count_errors(cal) - empty;
}

// What libical makes of an exported file: a calendar that passes its
// restriction check, with no X-LIC-ERROR (but for an empty SUMMARY),
// holding `components`.
void ExpectValidCalendar(const std::string& text, int components) {
  // The handle owns the parsed tree and frees it on every way out, the early return of the
  // assertion below included.
  ical::ComponentPtr cal(icalparser_parse_string(text.c_str()));
  // A fatal assertion returns from this helper only; the test that called it goes on with its next
  // statement.
  ASSERT_NE(cal, nullptr);
  EXPECT_EQ(icalcomponent_isa(cal.get()), ICAL_VCALENDAR_COMPONENT);
  EXPECT_EQ(icalrestriction_check(cal.get()), 1);
  EXPECT_EQ(ErrorsButEmptySummaries(cal.get()), 0) << text;
  // Counts the direct children of any kind, so a VTIMEZONE is one of them: a single event exported
  // with a zone makes 2.
  EXPECT_EQ(icalcomponent_count_components(cal.get(), ICAL_ANY_COMPONENT), components);
}

// Runs the whole request rather than the exporter alone, first over the example of each
// converter's input format and then over small inputs made here. A file that stops at a bad record
// must still be a complete calendar that libical accepts.
TEST(IcalExportTest, EveryExampleAndTheEdgesPassLibical) {
  testing::TempDir dir;
  for (const ConverterEntry& entry : kConverters) {
    const Format& format = *entry.converter->input;
    // The example is found by the input format's key, so a format that a converter reads needs a
    // file of that name under examples.
    std::string example = std::string(MIRAVEL_SOURCE_DIR) + "/examples/" + std::string(format.key) + ".csv";
    Settings s;
    s.link = entry.link;
    s.data_type = entry.data_type;
    s.direction = entry.direction;
    s.input_path = example;
    s.output_path = dir / "out.ics";
    testing::RecordingUi ui;
    RequestResult result = RunRequest(s, ui, testing::TestEnv{}.target());
    ASSERT_EQ(result.outcome, Outcome::kConverted) << example;
    // No time zone is asked for, so there is no VTIMEZONE and the components are as many as the
    // records.
    ExpectValidCalendar(testing::ReadFile(dir / "out.ics"), static_cast<int>(*result.records));
  }

  // The small inputs are schedules in the Zaurus format; the request below has to choose a
  // converter that reads this header.
  const std::string header = testing::InputHeaders(ScheduleZaurusToOrganizer);
  const struct {
    const char* name;
    std::string input;
    Outcome outcome;
    // How many components the file must hold, also when the run ends on a malformed record: the
    // good record before the invalid date is kept, so that case has 1, and the one whose only
    // record has the wrong commas has 0. The long text, 600 letters x, is there for lines that
    // have to be folded.
    int components;
  } cases[] = {
      {"only the header", header, Outcome::kConverted, 0},
      {"long text", header + Sjis(R"(" "," ",")" + std::string(200 * 3, 'x') + R"(",97/03/15,10:00:00,11:00:00,"0")") + "\r\n",
       Outcome::kConverted, 1},
      {"invalid date after a good one",
       header + Sjis(R"(" "," ","a",97/03/15,10:00:00,11:00:00,"0")") + "\r\n" +
           Sjis(R"(" "," ","b",97/02/30,10:00:00,11:00:00,"0")") + "\r\n",
       Outcome::kMalformedRecord, 1},
      {"comma count", header + "broken\r\n", Outcome::kMalformedRecord, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::WriteFile(dir / "in.csv", c.input);
    testing::RecordingUi ui;
    // The output's extension is in capitals here, so the calendar is chosen for it as for .ics.
    RequestResult result = RunRequest(testing::Request{0, 0, 0, dir / "in.csv", dir / "OUT.ICS"}.For(), ui);
    EXPECT_EQ(result.outcome, c.outcome);
    ExpectValidCalendar(testing::ReadFile(dir / "OUT.ICS"), c.components);
  }
  // A header that does not match leaves the output as it was, as a conversion does.
  testing::WriteFile(dir / "in.csv", "no header\r\n");
  // The loop over the examples left a calendar in this file. Putting known content there first
  // lets the last check tell an untouched output from one that was rewritten.
  testing::WriteFile(dir / "out.ics", "");
  testing::RecordingUi ui;
  EXPECT_EQ(RunRequest(testing::Request{0, 0, 0, dir / "in.csv", dir / "out.ics"}.For(), ui).outcome,
            Outcome::kHeaderMismatch);
  EXPECT_EQ(testing::ReadFile(dir / "out.ics"), "");
}

// Exports `records` (Shift-JIS, each without its line end) of the format
// that `converter` reads, and parses what is written.
struct Exported {
  RequestResult result;
  std::string text;
  // In the order of the calendar's components, which is what lets a test match them with the
  // records by index. The VTIMEZONE is left out.
  std::vector<std::string> uids;
};

// Goes through a request like a user's, so it needs the link, data type and direction that choose
// the converter, and finds them by looking it up in kConverters. The comparison is by address: the
// argument has to be one of the table's own converters, since the entry found is used without a
// further check. With no time zone given, times are exported as floating ones.
Exported Export(const Converter& converter, const std::vector<std::string>& records,
                const std::string& time_zone = {}) {
  testing::TempDir dir;
  std::string input = testing::InputHeaders(converter);
  for (const std::string& r : records) input += r + "\r\n";
  testing::WriteFile(dir / "in.csv", input);
  const ConverterEntry* entry = nullptr;
  for (const ConverterEntry& e : kConverters) {
    if (e.converter == &converter) entry = &e;
  }
  Settings s;
  s.link = entry->link;
  s.data_type = entry->data_type;
  s.direction = entry->direction;
  s.input_path = dir / "in.csv";
  s.output_path = dir / "out.ics";
  s.calendar.time_zone = time_zone;
  testing::RecordingUi ui;
  // The parts of a braced initializer are evaluated from left to right, so the request has run
  // before its output is read. Called as ordinary function arguments, the two would have no such
  // order.
  Exported e{RunRequest(s, ui, testing::TestEnv{}.target()), testing::ReadFile(dir / "out.ics"), {}};
  ical::ComponentPtr cal(icalparser_parse_string(e.text.c_str()));
  for (icalcomponent* c = icalcomponent_get_first_component(cal.get(), ICAL_ANY_COMPONENT); c != nullptr;
       c = icalcomponent_get_next_component(cal.get(), ICAL_ANY_COMPONENT)) {
    // A VTIMEZONE has no UID, and libical gives a null pointer for a missing one, from which no
    // std::string may be made.
    if (icalcomponent_isa(c) != ICAL_VTIMEZONE_COMPONENT) e.uids.push_back(icalcomponent_get_uid(c));
  }
  return e;
}

// The one component of a calendar, parsed: its property `kind` as text,
// or "none".
std::string OnlyValue(const std::string& text, icalproperty_kind kind) {
  // Takes the first component, whatever its kind, so it is meant for an export without a zone,
  // where no VTIMEZONE can be the one found.
  ical::ComponentPtr cal(icalparser_parse_string(text.c_str()));
  icalcomponent* c = icalcomponent_get_first_component(cal.get(), ICAL_ANY_COMPONENT);
  icalproperty* p = c == nullptr ? nullptr : icalcomponent_get_first_property(c, kind);
  // The text belongs to libical; it is copied into the returned string before cal is freed. A
  // missing component and a missing property both give "none".
  return p == nullptr ? "none" : icalproperty_get_value_as_string(p);
}

// Every format's records, as its writer writes them, come back the same
// through a calendar: exported by the converter that reads the format, and
// imported by the one that writes it.
TEST(IcalExportTest, EveryFormatsRecordsComeBackThroughACalendar) {
  testing::TempDir dir;
  // The same day that the request below fixes as the current date. If the two differed, a field
  // filled from the day of the run would not come back as it was written.
  const RecordContext context{false, FromCalendar({2026, 12, 20})};
  // Runs one request with a fresh environment, and gives only its outcome; the export and the
  // import below differ just in their converter and files.
  auto request = [&](const ConverterEntry& e, const std::string& in, const std::string& out) {
    Settings s;
    s.link = e.link;
    s.data_type = e.data_type;
    s.direction = e.direction;
    s.input_path = in;
    s.output_path = out;
    testing::TestEnv env;
    env.FixDate({2026, 12, 20});
    testing::RecordingUi ui;
    return RunRequest(s, ui, env).outcome;
  };
  for (const ConverterEntry& reads : kConverters) {
    const Format& format = *reads.converter->input;
    const ConverterEntry* writes = nullptr;
    for (const ConverterEntry& e : kConverters) {
      // The way back has the same link and data type and writes the very format that was read.
      // Formats are compared by address, as each converter points at a shared one.
      if (e.link == reads.link && e.data_type == reads.data_type && e.converter->output == &format) writes = &e;
    }
    ASSERT_NE(writes, nullptr) << format.key;
    std::string headers, file;
    for (std::size_t i = 0; i < format.header_count; ++i) headers += std::string(format.header[i]) + "\r\n";
    std::vector<std::string> records;
    for (const Item& item : testing::ItemsHeldBy(format)) {
      // The writer appends to an empty string already in the vector. The record is kept there
      // without its line end, as the records read back are cut without theirs.
      records.emplace_back();
      AppendRecord(format, item, context, records.back());
      file += records.back() + "\r\n";
    }
    testing::WriteFile(dir / "in.csv", headers + file);
    ASSERT_EQ(request(reads, dir / "in.csv", dir / "out.ics"), Outcome::kConverted) << format.key;
    ASSERT_EQ(request(*writes, dir / "out.ics", dir / "back.csv"), Outcome::kConverted) << format.key;
    std::string back = testing::ReadFile(dir / "back.csv");
    ASSERT_EQ(back.substr(0, headers.size()), headers) << format.key;
    std::vector<std::string> returned;
    // Cuts what follows the headers at each CR LF. The step skips the two characters of the line
    // end; it uses the end that the body has set by then.
    for (std::size_t at = headers.size(), end; at < back.size(); at = end + 2) {
      end = back.find("\r\n", at);
      returned.push_back(back.substr(at, end - at));
    }
    // The order of the records is not part of the promise, so both sides are sorted. As vectors
    // they still have to agree in number, and a record that comes twice must come back twice.
    std::sort(records.begin(), records.end());
    std::sort(returned.begin(), returned.end());
    EXPECT_EQ(returned, records) << format.key << " by " << reads.converter->name;
  }
}

// Each row exports one record and asks libical for one property of the result. The years reach to
// 9999, where an end on the next day has no date to go to and is left out. The day an Organizer
// task was finished is written as noon UTC: 5000-01-20 becomes 50000120T120000Z.
TEST(IcalExportTest, YearsTextsAndCategoriesAsLibicalReadsThem) {
  const struct {
    const Converter& converter;
    std::string record;  // Shift-JIS
    icalproperty_kind kind;
    // What libical gives back after parsing, not the raw line. Control characters (NUL, CR, ESC,
    // DEL) each become U+FFFD while a tab stays, and so does each of the five bytes that form no
    // Shift-JIS character; the pair 82 A0 after them is still read as あ. The NUL is appended as a
    // character, since a string made from a literal would end at it.
    std::string value;
  } cases[] = {
      {ScheduleOrganizerToZaurus, Sjis(R"(0,"","3001-06-01 10:00:00.000000000","3001-06-01 11:00:00.000000000","a","","",0)"),
       ICAL_DTSTART_PROPERTY, "30010601T100000"},
      {ScheduleOrganizerToZdtran, Sjis(R"(0,"","9999-12-31 23:00:00.000000000","9999-12-31 23:30:00.000000000","a","","",0)"),
       ICAL_DTEND_PROPERTY, "99991231T233000"},
      // The night after the last day of 9999 has no date: no end.
      {ScheduleOrganizerToZaurus, Sjis(R"(0,"","9999-12-31 23:00:00.000000000","9999-12-31 01:00:00.000000000","a","","",0)"),
       ICAL_DTEND_PROPERTY, "none"},
      {ScheduleZdtranToOrganizer, Sjis(R"("D"," ","500001011000  ","500001011100  ",," ","a")"),
       ICAL_DTSTART_PROPERTY, "50000101T100000"},
      {AnniversaryOrganizerToZaurus, Sjis(R"(0,"","9999-12-31 00:00:00.000000000","a","","",1,)"),
       ICAL_DTSTART_PROPERTY, "99991231"},
      {AnniversaryOrganizerToZaurus, Sjis(R"(0,"","9999-12-31 00:00:00.000000000","a","","",1,)"),
       ICAL_DTEND_PROPERTY, "none"},
      {AnniversaryOrganizerToZaurus, Sjis(R"(0,"","2001-05-03 00:00:00.000000000","a","","",0,)"),
       ICAL_RRULE_PROPERTY, "none"},
      {ToDoOrganizerToZaurus, Sjis(R"(0,"","5000-01-01 00:00:00.000000000","5000-02-01 00:00:00.000000000","a","","","なし","5000-01-20 00:00:00.000000000","終了")"),
       ICAL_COMPLETED_PROPERTY, "50000120T120000Z"},
      {ScheduleZaurusToOrganizer, std::string(R"(" "," ","a)") + '\0' + "b\rc\x1b" + "d\x7f" + R"(e	f",97/03/15,10:00:00,11:00:00,"0")",
       ICAL_SUMMARY_PROPERTY, "a\uFFFDb\uFFFDc\uFFFDd\uFFFDe	f"},
      {ScheduleZaurusToOrganizer, "\" \",\" \",\"\x80\xA0\xFD\xFE\xFF\x82\xA0\",97/03/15,10:00:00,11:00:00,\"0\"",
       ICAL_SUMMARY_PROPERTY, "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDあ"},
      {ScheduleOrganizerToZaurus, Sjis(R"(0,"仕事","1997-03-15 10:00:00.000000000","1997-03-15 11:00:00.000000000","a","","",0)"),
       ICAL_CATEGORIES_PROPERTY, "仕事"},
      {ScheduleZaurusToOrganizer, Sjis(R"(" "," ","a",97/03/15,10:00:00,11:00:00,"0")"), ICAL_CATEGORIES_PROPERTY, "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    // Exported without a zone, which both the count of 1 below and OnlyValue rely on.
    Exported e = Export(c.converter, {c.record});
    EXPECT_EQ(e.result.outcome, Outcome::kConverted);
    ExpectValidCalendar(e.text, 1);
    EXPECT_EQ(OnlyValue(e.text, c.kind), c.value);
  }
}

// calcurse 4.7 crashes on an event without a SUMMARY and drops a task
// without one; and where a text has no characters, the component's SUMMARY
// has none.
TEST(IcalExportTest, EveryComponentHasASummaryAnEmptyOneToo) {
  // The rows cover timed and all-day events, anniversaries and tasks, and two ways of having no
  // text: a pair of quotes with nothing in it, and a field with nothing at all between its commas
  // or before the line's end.
  const struct {
    const Converter& converter;
    const char* record;
  } cases[] = {
      {ScheduleZaurusToOrganizer, R"(" "," ","",97/03/15,10:00:00,11:00:00,"0")"},
      {ScheduleZaurusToOrganizer, R"(" "," ","",97/03/15,00:00:00,23:59:59,"0")"},
      {ScheduleZdtranToOrganizer, R"("D"," ","199703151000  ","199703151100  ",," ","")"},
      {ScheduleZdtranToOrganizer, R"("D"," ","199703151000  ","199703151100  ",," ",)"},
      {ScheduleOrganizerToZaurus, R"(0,"","1997-03-15 10:00:00.000000000","1997-03-15 11:00:00.000000000","","","",0)"},
      {AnniversaryZaurusToOrganizer, R"("Y",04/05/03,"")"},
      {AnniversaryOrganizerToZaurus, R"(0,"","2001-05-03 00:00:00.000000000","","","",0,)"},
      {ToDoZaurusToOrganizer, R"(" "," ","Ａ","",,,97/03/14)"},
      {ToDoOrganizerToZaurus, R"(0,"","1997-03-14 00:00:00.000000000","0002-02-02 02:02:02.000000000",,"","","なし","0002-02-02 02:02:02.000000000",)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    Exported e = Export(c.converter, {Sjis(c.record)});
    EXPECT_EQ(e.result.outcome, Outcome::kConverted);
    ExpectValidCalendar(e.text, 1);
    // Looks in the written text, because libical drops an empty SUMMARY while parsing and could
    // not show that it was there. The CR LF in front makes it the beginning of a line.
    std::size_t at = e.text.find("\r\nSUMMARY:");
    ASSERT_NE(at, std::string::npos) << e.text;
    // 12 characters are the line end before, the 8 of SUMMARY: and the line end after, so the
    // value between the last two has to be empty.
    EXPECT_EQ(e.text.substr(at, 12), "\r\nSUMMARY:\r\n");
    // Without the colon this time, so that a second SUMMARY with parameters would be found too.
    EXPECT_EQ(e.text.find("\r\nSUMMARY", at + 1), std::string::npos);
  }
}

// The line of a calendar's first VEVENT that begins with `name` and a ':'
// or ';', without its CR LF; "none" where there is none.
std::string LineOf(const std::string& text, const std::string& name) {
  // Starts at the event because a VTIMEZONE has DTSTART lines of its own. Without any VEVENT, find
  // gives npos, the loop does not run and the answer is "none". The walk does not stop at
  // END:VEVENT, so it is for calendars with a single event.
  for (std::size_t at = text.find("BEGIN:VEVENT"); at < text.size();) {
    std::size_t end = text.find("\r\n", at);
    std::string line = text.substr(at, end - at);
    // The character after the name has to end it, so that a longer property name with the same
    // beginning is not taken. The size is compared first, which keeps the index within the line.
    if (line.starts_with(name) && line.size() > name.size() && (line[name.size()] == ':' || line[name.size()] == ';')) {
      return line;
    }
    // npos is kept as it is: with 2 added it would wrap round to 1, and the walk would begin again
    // near the start of the text.
    at = end == std::string::npos ? end : end + 2;
  }
  return "none";
}

// An entry that covers whole days as its format keeps them is an all-day
// event, through the day after its last; a near miss keeps its times.
TEST(IcalExportTest, WholeDaysAreAllDayEvents) {
  // Each format has its own whole day: 00:00:00 to 23:59:59 for the Zaurus, 0000 to 2359 for
  // ZDTRAN, midnight to midnight for the Organizer. DTEND is the day after the last, so ZDTRAN's
  // 27 February to 1 March 1997 ends on 2 March. The Organizer's end is that day already and is
  // not moved: 2000-02-28 to 2000-03-01 are the two days 28 and 29 February.
  const struct {
    const Converter& converter;
    const char* record;
    const char* start;
    // The whole line as it is without a zone, or "none" where no DTEND may be written, as for an
    // event that ends when it starts.
    const char* end;
  } cases[] = {
      {ScheduleZaurusToOrganizer, R"(" "," ","終日",97/03/16,00:00:00,23:59:59,"0")",
       "DTSTART;VALUE=DATE:19970316", "DTEND;VALUE=DATE:19970317"},
      {ScheduleZaurusToOrganizer, R"(" "," ","終日",68/12/31,00:00:00,23:59:59,"0")",
       "DTSTART;VALUE=DATE:20681231", "DTEND;VALUE=DATE:20690101"},
      {ScheduleZaurusToOrganizer, R"(" "," ","a",97/03/16,00:00:00,23:59:58,"0")", "DTSTART:19970316T000000",
       "DTEND:19970316T235958"},
      {ScheduleZaurusToOrganizer, R"(" "," ","a",97/03/16,00:00:01,23:59:59,"0")", "DTSTART:19970316T000001",
       "DTEND:19970316T235959"},
      {ScheduleZaurusToOrganizer, R"(" "," ","a",97/03/16,00:00:00,00:00:00,"0")", "DTSTART:19970316T000000", "none"},
      {ScheduleZdtranToOrganizer, R"("D"," ","199703160000  ","199703162359  ",," ","終日")",
       "DTSTART;VALUE=DATE:19970316", "DTEND;VALUE=DATE:19970317"},
      {ScheduleZdtranToOrganizer, R"("D"," ","199702270000  ","199703012359  ",," ","三日")",
       "DTSTART;VALUE=DATE:19970227", "DTEND;VALUE=DATE:19970302"},
      {ScheduleZdtranToOrganizer, R"("D"," ","199703160000  ","199703170000  ",," ","a")", "DTSTART:19970316T000000",
       "DTEND:19970317T000000"},
      {ScheduleZdtranToOrganizer, R"("D"," ","199703160000  ","199703162358  ",," ","a")", "DTSTART:19970316T000000",
       "DTEND:19970316T235800"},
      {ScheduleZdtranToOrganizer, R"("D"," ","199703162359  ","199703162359  ",," ","a")", "DTSTART:19970316T235900",
       "none"},
      // The last day of 9999 has no day after it to end on.
      {ScheduleZdtranToOrganizer, R"("D"," ","999912310000  ","999912312359  ",," ","a")", "DTSTART:99991231T000000",
       "DTEND:99991231T235900"},
      {ScheduleOrganizerToZaurus, R"(0,"","1997-03-16 00:00:00.000000000","1997-03-17 00:00:00.000000000","終日","","",0)",
       "DTSTART;VALUE=DATE:19970316", "DTEND;VALUE=DATE:19970317"},
      {ScheduleOrganizerToZdtran, R"(0,"","2000-02-28 00:00:00.000000000","2000-03-01 00:00:00.000000000","二日","","",0)",
       "DTSTART;VALUE=DATE:20000228", "DTEND;VALUE=DATE:20000301"},
      {ScheduleOrganizerToZaurus, R"(0,"","9999-12-30 00:00:00.000000000","9999-12-31 00:00:00.000000000","終日","","",0)",
       "DTSTART;VALUE=DATE:99991230", "DTEND;VALUE=DATE:99991231"},
      {ScheduleOrganizerToZaurus, R"(0,"","1997-03-16 00:00:00.000000000","1997-03-16 23:59:59.000000000","a","","",0)",
       "DTSTART:19970316T000000", "DTEND:19970316T235959"},
      {ScheduleOrganizerToZaurus, R"(0,"","1997-03-16 00:00:00.000000000","1997-03-17 00:00:30.000000000","a","","",0)",
       "DTSTART:19970316T000000", "DTEND:19970317T000030"},
      {ScheduleOrganizerToZaurus, R"(0,"","1997-03-16 00:00:00.000000000","1997-03-16 00:00:00.000000000","a","","",0)",
       "DTSTART:19970316T000000", "none"},
      {ScheduleOrganizerToZaurus, R"(0,"","1997-03-16 12:00:00.000000000","1997-03-17 00:00:00.000000000","a","","",0)",
       "DTSTART:19970316T120000", "DTEND:19970317T000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    // Every row runs both as floating times and in a zone, since a zone must not change which
    // entries are all-day events.
    for (const char* zone : {"", "Asia/Tokyo"}) {
      Exported e = Export(c.converter, {Sjis(c.record)}, zone);
      EXPECT_EQ(e.result.outcome, Outcome::kConverted);
      // The zone's VTIMEZONE is the second component, and it is written even where the event has
      // only dates.
      ExpectValidCalendar(e.text, *zone == '\0' ? 1 : 2);
      // Dates have no zone; times take the one asked for.
      std::string timed = *zone == '\0' ? ":" : ";TZID=Asia/Tokyo:";
      // Turns a row's expected line into the one for this zone by replacing its first colon:
      // DTSTART:19970316T000000 becomes DTSTART;TZID=Asia/Tokyo:19970316T000000. Dates come back
      // unchanged, and so does "none", which has no colon to replace.
      auto zoned = [&](std::string line) {
        std::size_t colon = line.find(':');
        return line.find(";VALUE=DATE") != std::string::npos || line == "none"
                   ? line
                   : line.substr(0, colon) + timed + line.substr(colon + 1);
      };
      EXPECT_EQ(LineOf(e.text, "DTSTART"), zoned(c.start)) << zone;
      EXPECT_EQ(LineOf(e.text, "DTEND"), zoned(c.end)) << zone;
    }
  }
}

// A TZID needs a VTIMEZONE of the same name in the file, so both are looked for in the text,
// besides the check by libical that counts the event and the zone.
TEST(IcalExportTest, TimesInAZoneCarryItsTzidAndItsVtimezone) {
  Exported e = Export(ScheduleZaurusToOrganizer, {Sjis(R"(" "," ","a",97/03/15,10:00:00,11:00:00,"0")")},
                      "Asia/Tokyo");
  ASSERT_EQ(e.result.outcome, Outcome::kConverted);
  ExpectValidCalendar(e.text, 2);
  EXPECT_NE(e.text.find("BEGIN:VTIMEZONE\r\nTZID:Asia/Tokyo\r\n"), std::string::npos) << e.text;
  EXPECT_NE(e.text.find("DTSTART;TZID=Asia/Tokyo:19970315T100000\r\n"), std::string::npos) << e.text;
  // Dates stay dates.
  Exported day = Export(AnniversaryZaurusToOrganizer, {Sjis(R"("Y",04/05/03,"a")")}, "Asia/Tokyo");
  EXPECT_NE(day.text.find("DTSTART;VALUE=DATE:19040503\r\n"), std::string::npos) << day.text;
  // A zone libical does not know is refused, not taken for floating times.
  EXPECT_EQ(Export(ScheduleZaurusToOrganizer, {}, "Mars/Olympus").result.outcome, Outcome::kFileFailure);
}

// A UID depends on the record's content and on how many equal records came before it, not on its
// place in the file. That lets a calendar program match a second export with the first, though
// records were added, edited or removed in between.
TEST(IcalExportTest, UidsOfUntouchedRecordsSurviveEditsAroundThem) {
  // Makes a record whose text and day of March 1997 are given; two calls with the same arguments
  // give equal records.
  auto entry = [](const char* text, const char* day) {
    return Sjis(std::string(R"(" "," ",")") + text + R"(",97/03/)" + day + R"(,10:00:00,11:00:00,"0")");
  };
  std::string a = entry("a", "01"), b = entry("b", "02"), c = entry("c", "03"), d = entry("d", "04");
  Exported before = Export(ScheduleZaurusToOrganizer, {a, b, b, c, d});
  // Against the first export, a new record comes first, c has another text, and the two copies of
  // b are no longer next to each other.
  Exported after = Export(ScheduleZaurusToOrganizer, {entry("new", "05"), a, b, entry("c2", "03"), b, d});
  // Here a and c are gone and d stands between the copies of b, so a UID made from the position
  // would differ.
  Exported fewer = Export(ScheduleZaurusToOrganizer, {b, d, b});
  // The sizes are asserted because the checks below index into the lists.
  ASSERT_EQ(before.uids.size(), 5u);
  ASSERT_EQ(after.uids.size(), 6u);
  ASSERT_EQ(fewer.uids.size(), 3u);
  // Copies of one record are told apart by how many came before.
  EXPECT_NE(before.uids[1], before.uids[2]);
  EXPECT_EQ(after.uids[1], before.uids[0]);   // a
  EXPECT_EQ(after.uids[2], before.uids[1]);   // the first b
  EXPECT_EQ(after.uids[4], before.uids[2]);   // the second b
  EXPECT_EQ(after.uids[5], before.uids[4]);   // d
  EXPECT_NE(after.uids[3], before.uids[3]);   // c, edited
  // The first b left is the first b of before, at index 1, and the b after d is the second one, at
  // index 2.
  EXPECT_EQ(fewer.uids[0], before.uids[1]);
  EXPECT_EQ(fewer.uids[1], before.uids[4]);
  EXPECT_EQ(fewer.uids[2], before.uids[2]);
}

// What --check says of an input against what the export does with it, for
// every input of the converters' fuzz corpus: the first byte chooses the
// converter, the rest is the file.
TEST(IcalExportTest, ACheckForAnExportAgreesWithTheExportOverTheFuzzCorpus) {
  testing::TempDir dir;
  // Count the inputs that ended each way. The checks inside the loop would pass over a corpus that
  // never reached them, so the end of the test asks for at least one of both.
  int sound = 0, malformed = 0;
  for (const auto& file : std::filesystem::directory_iterator(std::string(MIRAVEL_SOURCE_DIR) + "/fuzz/corpus/converter")) {
    std::string bytes = testing::ReadFile(file.path());
    // An empty input has no first byte to choose a converter by.
    if (bytes.empty()) continue;
    // Through unsigned char, so that a byte from 0x80 up counts as 128 to 255 even where char is
    // signed, and the choice is its value modulo the number of converters.
    const ConverterEntry& entry = kConverters[static_cast<unsigned char>(bytes[0]) % kConverters.size()];
    testing::WriteFile(dir / "in.csv", bytes.substr(1));
    Settings s;
    s.link = entry.link;
    s.data_type = entry.data_type;
    s.direction = entry.direction;
    s.input_path = dir / "in.csv";
    // There is no output name yet for the kind to be taken from, so the check is told outright
    // that it is for a calendar.
    s.output_kind = OutputKind::kCalendar;
    std::optional<std::int64_t> first_malformed;
    testing::RecordingUi check_ui;
    // Returns a good status so that the check goes on, and remembers only the first refused
    // record, which is the one where the export stops.
    RequestResult checked = CheckInput(s, check_ui, [&](const Problem& p) {
      if (!first_malformed) first_malformed = p.record;
      return Status();
    });
    // Set only after the check, which thus ran without an output. The rest of the settings is the
    // same for both runs.
    s.output_path = dir / "out.ics";
    testing::RecordingUi export_ui;
    RequestResult exported = RunRequest(s, export_ui);
    SCOPED_TRACE(file.path().string());
    // Outcomes other than the two below, such as a header that does not match, are compared here
    // and nowhere else.
    ASSERT_EQ(checked.outcome, exported.outcome);
    if (exported.outcome == Outcome::kConverted) {
      // The check's one message has to give the same number of sound records as the export wrote.
      EXPECT_EQ(testing::OnlyMessage(check_ui).text,
                MakeMessage(MessageId::kCheckedSound, MessageValues::Count(*exported.records)).text);
      ++sound;
    } else if (exported.outcome == Outcome::kMalformedRecord) {
      ASSERT_TRUE(first_malformed);
      // The export counts the records before the one it stopped at: with record 5 the first
      // refused, it has 4.
      EXPECT_EQ(*exported.records, *first_malformed - 1);
      ++malformed;
    }
  }
  // The corpus reaches both.
  EXPECT_GT(sound, 0);
  EXPECT_GT(malformed, 0);
}

// A check goes on past each record it refuses, and names its line (after
// ZDTRAN's two header lines), its number and its flaw, among lines whose
// commas are wrong; with or without an output, the same.
TEST(IcalExportTest, ACheckNamesEachRefusedRecordsLineAndNumber) {
  testing::TempDir dir;
  // Six records, of which the second has the hour 25, the third no commas, and the fifth the date
  // 30 February; the others are good, so that the check is seen to go on after each refusal.
  testing::WriteFile(dir / "in.csv", testing::InputHeaders(ScheduleZdtranToOrganizer) +
                                         testing::CrLf({Sjis(R"("D"," ","199703151000  ","199703151100  ",," ","a")"),
                                                        Sjis(R"("D"," ","199703152500  ","199703151100  ",," ","b")"),
                                                        "no commas",
                                                        Sjis(R"("D"," ","199703151000  ","199703151100  ",," ","c")"),
                                                        Sjis(R"("D"," ","199702301000  ","199703151100  ",," ","d")"),
                                                        Sjis(R"("D"," ","199703151000  ","199703151100  ",," ","e")")}));
  // A copy of what a problem said, its reason included, so that it can be compared after the
  // callback has returned. The defaulted comparison is what lets whole vectors of it be compared.
  struct Told {
    std::uint64_t line;
    std::int64_t record;
    int found;
    std::string why;
    bool operator==(const Told&) const = default;
  };
  const std::vector<Told> expected = {{4, 2, 6, "time"}, {5, 3, 0, ""}, {7, 5, 6, "date"}};
  for (bool with_output : {false, true}) {
    SCOPED_TRACE(with_output ? "with an output" : "without");
    testing::TestEnv env;
    InputFile input(env, dir / "in.csv");
    OutputFile output(env, dir / "out.ics");
    std::vector<Told> told;
    ConvertOptions options;
    // Fixes the day of the run, so that the test does not depend on the clock.
    options.run_date = [] { return CalendarDate{2026, 12, 20}; };
    options.report = [&](const Problem& p) {
      told.push_back({p.line, p.record, p.found_commas, std::string(p.why)});
      // A problem's text is a complete line, ready to be written out as it is.
      EXPECT_EQ(p.text.back(), '\n');
      return Status{};
    };
    std::int64_t records = 0;
    // A null output makes it a check alone. With one, the report still keeps the run going past
    // refused records.
    ConvertEnd end = ExportCalendar(ScheduleZdtranToOrganizer, input, with_output ? &output : nullptr, options, records);
    // Malformed records are a result and not a failure: the status stays good, and only the result
    // tells of them.
    EXPECT_TRUE(end.status.ok()) << end.status.reason();
    EXPECT_EQ(end.result, ConvertResult::kMalformedRecord);
    EXPECT_EQ(told, expected);
    // All six records are counted, the three refused ones too, unlike in an export without a
    // report, whose count ends before the first refused one.
    EXPECT_EQ(records, 6);
  }
}

TEST(IcalExportTest, AMalformedDateIsNamedAfterTheOutcomesText) {
  testing::TempDir dir;
  // The second record's hour is 24, which has the right commas and form and is wrong only as a
  // time.
  testing::WriteFile(dir / "in.csv", testing::InputHeaders(ScheduleZaurusToOrganizer) +
                                         testing::CrLf({Sjis(R"(" "," ","a",97/03/15,10:00:00,11:00:00,"0")"),
                                                        Sjis(R"(" "," ","b",97/03/15,24:00:00,11:00:00,"0")")}));
  testing::RecordingUi ui;
  RequestResult result = RunRequest(testing::Request{0, 0, 0, dir / "in.csv", dir / "out.ics"}.For(), ui);
  EXPECT_EQ(result.outcome, Outcome::kMalformedRecord);
  // The message counts 1 record converted, names the 2nd as the bad one, and then gives the flaw
  // in brackets, with the column's name and the field as it stands.
  EXPECT_EQ(testing::OnlyMessage(ui).text,
            "1行までのデータは正常に変換されましました。2行のデータの内容にカンマが入っているか、壊れています。"
            "以後のデータは変換しません。（開始時間「24:00:00」は時刻として正しくありません）");
  // A conversion does not look at dates, and says nothing more.
  testing::RecordingUi csv_ui;
  // The request differs from the one above only in the output's extension, which makes it a
  // conversion to CSV instead of an export.
  EXPECT_EQ(RunRequest(testing::Request{0, 0, 0, dir / "in.csv", dir / "out.csv"}.For(), csv_ui).outcome,
            Outcome::kConverted);
}

// A write that fails while the calendar is written is the output's file
// failure, as in a conversion.
TEST(IcalExportTest, AWriteThatFailsIsTheOutputsFailure) {
  testing::TempDir dir;
  std::string records;
  // Enough records that the calendar is written in several pieces. With a small file the third
  // write, which the loop below makes fail, might never come.
  for (int i = 0; i < 2000; ++i) records += Sjis(R"(" "," ","会議",97/03/15,10:00:00,11:00:00,"0")") + "\r\n";
  testing::WriteFile(dir / "in.csv", testing::InputHeaders(ScheduleZaurusToOrganizer) + records);
  // The first write fails in one run and a later one in the other, when part of the calendar has
  // already been written.
  for (int n : {1, 3}) {
    testing::TestEnv env;
    env.FailNth(testing::FaultOp::kWrite, n, ENOSPC);
    testing::RecordingUi ui;
    RequestResult result = RunRequest(testing::Request{0, 0, 0, dir / "in.csv", dir / "out.ics"}.For(), ui, env);
    EXPECT_EQ(result.outcome, Outcome::kFileFailure) << n;
    ASSERT_EQ(ui.shown.size(), 1u);
    // rfind with position 0 asks whether the message begins with the output's path; that, and the
    // system's text for a full disk below, show that the output is blamed and not the input.
    EXPECT_EQ(ui.shown[0].text.rfind(dir / "out.ics", 0), 0u) << ui.shown[0].text;
    EXPECT_NE(ui.shown[0].text.find(std::strerror(ENOSPC)), std::string::npos) << ui.shown[0].text;
  }
}

}  // namespace
}  // namespace miravel
