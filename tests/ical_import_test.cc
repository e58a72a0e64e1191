// The iCalendar import's edges, through the request: what is no calendar,
// what a component lacks, how far a recurrence goes, and what a field
// holds of a text.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ical/text.h"
#include "ical/zones.h"
#include "request/request.h"
#include "tests/request_fixture.h"
#include "tests/test_util.h"

namespace miravel {
namespace {

using testing::Sjis;

// What one import leaves behind, copied out of the temporary directory and the recording UI so
// that a test can look at it after both are gone.
struct Imported {
  RequestResult result;
  std::string message;
  std::vector<std::string> records;  // UTF-8, without the header
  // Tells an output with nothing in it from one that holds a header and no records; `records` is
  // empty for both.
  bool output_empty = false;
};

// The settings of an import of `calendar`, written into `dir`.
Settings ImportOf(const testing::TempDir& dir, const std::string& calendar, DataType type = DataType::kSchedule,
                  Direction mode = Direction::kToOrganizer, CalendarOptions calendar_options = {},
                  LinkFormat link = LinkFormat::kOffice) {
  // Only the input is created here. The output path is merely named, so a test that needs earlier
  // contents in it writes them itself.
  testing::WriteFile(dir / "in.ics", calendar);
  Settings s;
  s.link = link;
  s.data_type = type;
  s.direction = mode;
  s.input_path = dir / "in.ics";
  s.output_path = dir / "out.csv";
  s.calendar = calendar_options;
  return s;
}

// Imports `calendar` into the format that the mode and data type name.
Imported Import(const std::string& calendar, DataType type = DataType::kSchedule,
                Direction mode = Direction::kToOrganizer, CalendarOptions calendar_options = {},
                LinkFormat link = LinkFormat::kOffice) {
  testing::TempDir dir;
  Settings s = ImportOf(dir, calendar, type, mode, calendar_options, link);
  testing::TestEnv env;
  // The date of the run is fixed, so what an import takes from today's date does not change with
  // the day the tests are run.
  env.FixDate({2026, 12, 20});
  testing::RecordingUi ui;
  // The order of the members matters: a braced list is evaluated from left to right, so the
  // request has run and filled `ui` before its message is read. `OnlyMessage` is for a run that
  // shows one message.
  Imported i{RunRequest(s, ui, env), testing::OnlyMessage(ui).text, {}, false};
  std::string out = testing::ReadFile(dir / "out.csv");
  i.output_empty = out.empty();
  std::string text = testing::Utf8(out);
  // Each record lies between one CR LF and the next, and the first CR LF ends the header. For
  // "H\r\nA\r\nB\r\n", `at` is 1, then 4, then 7, giving A and B; at 7 nothing follows the line
  // end, so no empty record is added. A last line without CR LF is still taken, as `end` is then
  // npos and stops the loop. A format's second header line counts as a record here.
  for (std::size_t at = text.find("\r\n"); at != std::string::npos && at + 2 < text.size();) {
    std::size_t end = text.find("\r\n", at + 2);
    i.records.push_back(text.substr(at + 2, end - at - 2));
    at = end;
  }
  return i;
}

std::string Calendar(const std::string& components) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + components + "END:VCALENDAR\r\n";
}

// `properties` is one or more whole lines, each with its CR LF. They start on the fourth line of
// the component, after BEGIN, UID and DTSTAMP.
std::string Event(const std::string& uid, const std::string& properties) {
  return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\n" + properties + "END:VEVENT\r\n";
}

// Sets apart input that is refused from a calendar that merely holds nothing. A component outside
// a VCALENDAR is refused even though it is well formed, while a byte order mark, small letters and
// bare LF line ends are accepted.
TEST(IcalImportTest, WhatIsNoCalendarIsAHeaderMismatchAndWritesNothing) {
  const struct {
    const char* name;
    std::string input;
    Outcome outcome;
  } cases[] = {
      {"a CSV", testing::InputHeaders(ScheduleZaurusToOrganizer), Outcome::kHeaderMismatch},
      {"nothing", "", Outcome::kHeaderMismatch},
      {"a component alone", Event("a", "DTSTART:20261221T100000\r\n"), Outcome::kHeaderMismatch},
      {"a component of a kind that libical has no name for", "BEGIN:VCALENDuARE\rEND:VEVT\r",
       Outcome::kHeaderMismatch},
      {"a byte order mark", "\xEF\xBB\xBF" + Calendar(""), Outcome::kConverted},
      {"small letters", "begin:vcalendar\nend:vcalendar\n", Outcome::kConverted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Imported i = Import(c.input);
    EXPECT_EQ(i.result.outcome, c.outcome);
    // A mismatch leaves not even a header in the output, and its message carries both the general
    // wording and a bracketed reason. An empty calendar is instead a conversion of no records.
    if (c.outcome == Outcome::kHeaderMismatch) {
      EXPECT_TRUE(i.output_empty);
      EXPECT_NE(i.message.find("項目フィールド異常です。"), std::string::npos);
      // libical's reason, or ours, follows.
      EXPECT_NE(i.message.find("壊れています。（"), std::string::npos) << i.message;
    } else {
      EXPECT_TRUE(i.records.empty());
    }
  }
}

// An Organizer 97 schedule entry, as the import writes it; one that ends
// where it starts.
std::string Entry(const std::string& start, const std::string& end, const std::string& text) {
  // `start` and `end` are given as "YYYY-MM-DD hh:mm:ss"; the fraction is added here. `text` goes
  // in unchanged, so it must already be as the import would write it.
  return "0,\"\",\"" + start + ".000000000\",\"" + end + ".000000000\",\"" + text + "\",\"\",\"\",0";
}
// Fits an event with a start time and neither DTEND nor DURATION, whose end is written as its
// start.
std::string At(const std::string& start, const std::string& text = "") { return Entry(start, start, text); }

// Calendars from anywhere: each read to its records and notes, in the
// right hour, whatever lies around or inside it.
TEST(IcalImportTest, CalendarsFromAnywhereAreReadWhole) {
  const std::string tokyo = "Asia/Tokyo";
  const struct {
    const char* name;
    std::string input;
    // The zone comes first, then the first and last day of the window, both inclusive: the daily
    // rule of 2583 with a window from 2 to 3 January gives an entry on each of the two days.
    // `{tokyo}` sets the zone alone.
    CalendarOptions window;
    Outcome outcome;
    std::vector<std::string> records;
    std::string message;
    // Stands last with a default, so that only a case about tasks has to name its type.
    DataType type = DataType::kSchedule;
  } cases[] = {
      {"calendars one after another, text after the last",
       Calendar(Event("a", "DTSTART:20261221T100000\r\nSUMMARY:一\r\n")) + "\r\n" +
           Calendar("BEGIN:VTODO\r\nUID:t\r\nDUE;VALUE=DATE:20261224\r\nSUMMARY:課題\r\nEND:VTODO\r\n" +
                    Event("b", "DTSTART:20261222T100000\r\nSUMMARY:二\r\n")) +
           "trailing words\r\n",
       {}, Outcome::kConverted,
       {At("2026-12-21 10:00:00", "一"),
        At("2026-12-22 10:00:00", "二")},
       "2データが正常に変換されましました。1件の要素を飛ばしました（データタイプに合わないもの1件）。"
       "VCALENDARの外にある1行（27行目から）は読んでいません。"},
      {"the task of the second calendar",
       Calendar(Event("a", "DTSTART:20261221T100000\r\n")) +
           Calendar("BEGIN:VTODO\r\nUID:t\r\nDUE;VALUE=DATE:20261224\r\nSUMMARY:課題\r\nEND:VTODO\r\n"),
       {}, Outcome::kConverted,
       {R"(0,"","0002-02-02 02:02:02.000000000","2026-12-24 00:00:00.000000000","課題","","","なし","0002-02-02 02:02:02.000000000",)"},
       "1データが正常に変換されましました。1件の要素を飛ばしました（データタイプに合わないもの1件）。",
       DataType::kActionList},
      {"0x1A and NUL inside a text",
       Calendar(Event("a", std::string("DTSTART:20261221T100000\r\nSUMMARY:a\x1A" "b") + '\0' + "c\r\n") +
                Event("b", "DTSTART:20261222T100000\r\nSUMMARY:後\r\n")),
       {}, Outcome::kConverted,
       {At("2026-12-21 10:00:00", "a〓b〓c"),
        At("2026-12-22 10:00:00", "後")},
       "2データが正常に変換されましました。1データは近い形で書きました（CP932にない文字を〓にしたもの1）。"},
      {"a UTC start with a daily rule, in Tokyo",
       Calendar(Event("u", "DTSTART:20261230T010000Z\r\nDTEND:20261230T020000Z\r\nRRULE:FREQ=DAILY;COUNT=3\r\n")),
       {tokyo}, Outcome::kConverted,
       {Entry("2026-12-30 10:00:00", "2026-12-30 11:00:00", ""), Entry("2026-12-31 10:00:00", "2026-12-31 11:00:00", ""),
        Entry("2027-01-01 10:00:00", "2027-01-01 11:00:00", "")},
       "3データが正常に変換されましました"},
      // UTC is libical's own zone, which has no VTIMEZONE of its own.
      {"a zoned start, in UTC",
       Calendar(Event("u", "DTSTART;TZID=Asia/Tokyo:20261230T100000\r\nDTEND:20261230T020000Z\r\n")),
       {"UTC"}, Outcome::kConverted, {Entry("2026-12-30 01:00:00", "2026-12-30 02:00:00", "")},
       "1データが正常に変換されましました"},
      // 02:30 on 8 March is in the gap: read with the offset before it
      // (07:30 UTC). 01:30 on 1 November comes twice: the first (05:30 UTC).
      {"New York's daily series across both changes, and a single event in the gap",
       Calendar(Event("s", "DTSTART;TZID=America/New_York:20260307T023000\r\nRRULE:FREQ=DAILY;COUNT=3\r\n") +
                Event("f", "DTSTART;TZID=America/New_York:20261031T013000\r\nRRULE:FREQ=DAILY;COUNT=3\r\n") +
                Event("g", "DTSTART;TZID=America/New_York:20260308T021500\r\nSUMMARY:gap\r\n")),
       {tokyo, CalendarDate{2026, 1, 1}, CalendarDate{2026, 12, 31}}, Outcome::kConverted,
       {At("2026-03-07 16:30:00"), At("2026-03-08 16:15:00", "gap"),
        At("2026-03-08 16:30:00"), At("2026-03-09 15:30:00"),
        At("2026-10-31 14:30:00"), At("2026-11-01 14:30:00"),
        At("2026-11-02 15:30:00")},
       "7データが正常に変換されましました"},
      {"dates and times that no calendar has",
       Calendar(Event("1", "DTSTART:20270230T100000\r\n") + Event("2", "DTSTART:20271301T100000\r\n") +
                Event("3", "DTSTART:20270101T250000\r\n") +
                Event("4", "DTSTART:20270101T100000\r\nDTEND:20270101T090000\r\n") +
                Event("5", "DTSTART:20270101T100000\r\nDURATION:-PT1H\r\n") +
                Event("6", "DTSTART:20270101T100000\r\nRRULE:FREQ=DAILY;UNTIL=20270132\r\n") +
                Event("ok", "DTSTART:20270101T100000\r\nSUMMARY:良\r\n")),
       {}, Outcome::kConverted, {At("2027-01-01 10:00:00", "良")},
       "1データが正常に変換されましました。6件の要素を飛ばしました（壊れているもの6件）。"},
      {"a daily rule in 2583", Calendar(Event("d", "DTSTART:25830101T100000\r\nRRULE:FREQ=DAILY\r\n")),
       {{}, CalendarDate{2583, 1, 2}, CalendarDate{2583, 1, 3}}, Outcome::kConverted,
       {At("2583-01-02 10:00:00"), At("2583-01-03 10:00:00")},
       "2データが正常に変換されましました"},
      {"a daily rule to the end of 9999", Calendar(Event("d", "DTSTART:99991230T100000\r\nRRULE:FREQ=DAILY\r\n")),
       {{}, CalendarDate{9999, 1, 1}, CalendarDate{9999, 12, 31}}, Outcome::kConverted,
       {At("9999-12-30 10:00:00"), At("9999-12-31 10:00:00")},
       "2データが正常に変換されましました"},
      {"endless rules begun long before the window",
       Calendar(Event("m", "DTSTART:19000101T000000\r\nRRULE:FREQ=MINUTELY;INTERVAL=360\r\n") +
                Event("s", "DTSTART:19000101T000000\r\nRRULE:FREQ=SECONDLY;BYSECOND=0;BYMINUTE=0;BYHOUR=23\r\n")),
       {{}, CalendarDate{2026, 12, 20}, CalendarDate{2026, 12, 20}}, Outcome::kConverted,
       {At("2026-12-20 00:00:00"), At("2026-12-20 06:00:00"),
        At("2026-12-20 12:00:00"), At("2026-12-20 18:00:00"),
        At("2026-12-20 23:00:00")},
       "5データが正常に変換されましました"},
      {"a cancelled event and a cancelled instance",
       Calendar(Event("c", "DTSTART:20261221T100000\r\nSTATUS:CANCELLED\r\n") +
                Event("w", "DTSTART:20261222T090000\r\nRRULE:FREQ=DAILY;COUNT=3\r\n") +
                Event("w", "RECURRENCE-ID:20261223T090000\r\nDTSTART:20261223T090000\r\nSTATUS:CANCELLED\r\n")),
       {}, Outcome::kConverted,
       {At("2026-12-22 09:00:00"), At("2026-12-24 09:00:00")},
       "2データが正常に変換されましました。2件の要素を飛ばしました（取り消されたもの2件）。"},
      {"blank lines and a byte order mark before the calendar",
       "\xEF\xBB\xBF\r\n  \r\n" + Calendar(Event("a", "DTSTART:20261221T100000\r\n")), {}, Outcome::kConverted,
       {At("2026-12-21 10:00:00")}, "1データが正常に変換されましました"},
      {"lines that end in CR alone", "BEGIN:VCALENDAR\rVERSION:2.0\rEND:VCALENDAR\r", {}, Outcome::kHeaderMismatch, {},
       "壊れています。（行の終わりがCRだけです（LFもCR LFもありません））"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Imported i = Import(c.input, c.type, Direction::kToOrganizer, c.window);
    EXPECT_EQ(i.result.outcome, c.outcome);
    // The order is compared too, and it is by start, not by place in the calendar. The New York
    // event "gap" comes last in its input but second in the output: 02:15 on 8 March, taken at
    // five hours behind UTC, is 07:15 UTC and 16:15 in Tokyo, just before the series' 16:30. A day
    // later the offset is four hours, so 02:30 becomes 15:30.
    EXPECT_EQ(i.records, c.records);
    EXPECT_NE(i.message.find(c.message), std::string::npos) << i.message;
  }
}

// --check names each component skipped, with the word for why, the reason
// of a broken one, and the start of its text only.
TEST(IcalImportTest, ACheckNamesEachSkippedComponentAndWhy) {
  // Two mebibytes on one line. In an RDATE, which the record depends on, this makes the component
  // too large; in a DESCRIPTION it does not.
  const std::string huge(2 << 20, 'x');
  auto repeated = [](int n, const std::string& line) {
    std::string lines;
    while (n-- > 0) lines += line;
    return lines;
  };
  const std::string calendar =
      Calendar(Event("1", "DTSTART:20270230T100000\r\nSUMMARY:" + std::string(100000, 'y') + "\r\n") +
               Event("2", "DTSTART:20270101T100000\r\nDTEND:20261231T100000\r\n") +
               Event("3", "DTSTART:20270101T100000\r\nSTATUS:CANCELLED\r\nSUMMARY:中止\r\n") +
               Event("4", "DTSTART:20270101T100000\r\nSUMMARY:大\r\nRDATE:" + huge + "\r\n") +
               Event("5", "DTSTART:20270101T100000\r\nDESCRIPTION:" + huge + "\r\n") +
               Event("6", "DTSTART:20270101T100000\r\n" + repeated(2100, "CATEGORIES:a\r\n"))) +
      "after\r\n";
  testing::TempDir dir;
  Settings s = ImportOf(dir, calendar);
  // A check converts nothing into a file, so it has to succeed without an output path.
  s.output_path.clear();
  testing::TestEnv env;
  env.FixDate({2026, 12, 20});
  testing::RecordingUi ui;
  // Holds strings of its own, so that what was reported can still be compared once the callback
  // has returned. The defaulted comparison covers all four members.
  struct Told {
    std::uint64_t line;
    std::string word, detail, text;
    bool operator==(const Told&) const = default;
  };
  std::vector<Told> told;
  // The callback's default `Status` lets the check go on to the next problem, which is how one run
  // collects all six.
  RequestResult result = CheckInput(s, ui, [&](const Problem& p) {
    told.push_back({p.line, std::string(p.why), std::string(p.detail), testing::Utf8(std::string(p.text))});
    return Status();
  }, env);
  EXPECT_EQ(result.outcome, Outcome::kConverted);
  const std::vector<Told> want = {
      {4, "date", "DTSTART「20270230T100000」は暦にない日付です", "\"" + std::string(120, 'y') + "\""},
      {10, "end", "DTEND「20261231T100000」がDTSTART「20270101T100000」より前です", "\"\""},
      {16, "cancelled", "", "\"中止\""},
      {23, "too large", "", "\"大\""},
      {36, "too large", "", "\"\""},
      {2142, "outside", "VCALENDARの外にある1行（2142行目から）は読んでいません。", "\"after\""},
  };
  // Must hold before the loop, which indexes `told` by the positions of `want`.
  ASSERT_EQ(told.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(told[i], want[i]) << i;
  // The fifth's long line is one that no record reads: its record is
  // written, and counted. The sixth has more lines than are kept.
  EXPECT_EQ(testing::OnlyMessage(ui).text,
            "1データはすべて正常です。5件の要素を飛ばしました（壊れているもの2件、取り消されたもの1件、"
            "大きすぎるもの2件）。VCALENDARの外にある1行（2142行目から）は読んでいません。");
}

// One good event stands among four components that give no record, and none of them may cost the
// good one its place.
TEST(IcalImportTest, AComponentWithoutWhatItsRecordNeedsIsSkippedAndCounted) {
  Imported i = Import(Calendar(Event("good", "DTSTART:20261221T100000\r\nSUMMARY:良い\r\n") +
                               Event("no-start", "SUMMARY:開始なし\r\n") +
                               Event("bad-start", "DTSTART:tomorrow\r\nSUMMARY:壊れた開始\r\n") +
                               "BEGIN:VJOURNAL\r\nUID:j\r\nEND:VJOURNAL\r\n" +
                               // The input ends inside this one.
                               "BEGIN:VEVENT\r\nUID:cut\r\nDTSTART:20261222T100000\r\n"));
  EXPECT_EQ(i.result.outcome, Outcome::kConverted);
  ASSERT_EQ(i.records.size(), 1u);
  EXPECT_EQ(i.records[0], R"(0,"","2026-12-21 10:00:00.000000000","2026-12-21 10:00:00.000000000","良い","","",0)");
  // The whole message is compared, so the four are also sorted by reason: the VJOURNAL is of
  // another type, the event without DTSTART and the one whose DTSTART is "tomorrow" both count as
  // having none, and the event that is never closed is broken.
  EXPECT_EQ(i.message, "1データが正常に変換されましました。4件の要素を飛ばしました（データタイプに合わないもの1件、"
                       "DTSTARTのないもの2件、壊れているもの1件）。");
}

// Each format's way of keeping whole days, which its export takes for an
// all-day event again.
TEST(IcalImportTest, AnAllDayEventIsWrittenAsItsFormatKeepsWholeDays) {
  using enum LinkFormat;
  // DTEND of an all-day event is the day after its last, and each format turns that into its own
  // end. For 29 December to a DTEND of 4 January, ZDTRAN writes 23:59 on 3 January, while
  // Organizer writes midnight of 4 January. The Zaurus format has one date for both times and ends
  // the day at 23:59:59.
  const struct {
    const char* dates;
    LinkFormat link;
    Direction mode;
    const char* record;
  } cases[] = {
      {"DTSTART;VALUE=DATE:20261223\r\n", kOffice, Direction::kToZaurus, R"(" "," ","休",26/12/23,00:00:00,23:59:59,"0")"},
      {"DTSTART;VALUE=DATE:20261223\r\n", kZdtran, Direction::kToZaurus,
       R"("D"," ","202612230000  ","202612232359  ",," ","休")"},
      {"DTSTART;VALUE=DATE:20261223\r\n", kOffice, Direction::kToOrganizer,
       R"(0,"","2026-12-23 00:00:00.000000000","2026-12-24 00:00:00.000000000","休","","",0)"},
      {"DTSTART;VALUE=DATE:20261229\r\nDTEND;VALUE=DATE:20270104\r\n", kZdtran, Direction::kToZaurus,
       R"("D"," ","202612290000  ","202701032359  ",," ","休")"},
      {"DTSTART;VALUE=DATE:20261229\r\nDTEND;VALUE=DATE:20270104\r\n", kOffice, Direction::kToOrganizer,
       R"(0,"","2026-12-29 00:00:00.000000000","2027-01-04 00:00:00.000000000","休","","",0)"},
      // An end no later than the start is a day of its own in ZDTRAN.
      {"DTSTART;VALUE=DATE:20261223\r\nDTEND;VALUE=DATE:20261223\r\n", kZdtran, Direction::kToZaurus,
       R"("D"," ","202612230000  ","202612232359  ",," ","休")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dates);
    Imported i = Import(Calendar(Event("a", std::string(c.dates) + "SUMMARY:休\r\n")), DataType::kSchedule, c.mode,
                        {}, c.link);
    EXPECT_EQ(i.result.outcome, Outcome::kConverted);
    // ZDTRAN's second header line comes first.
    ASSERT_EQ(i.records.size(), c.link == kZdtran ? 2u : 1u);
    // Takes the last line, since for ZDTRAN the first element is the second header line and not a
    // record.
    EXPECT_EQ(i.records.back(), c.record);
  }
}

TEST(IcalImportTest, RecurrencesStopAtTenThousandEntriesAndAtTheWindow) {
  // With a window from 2000 to 2030, a daily rule would give 11,323 entries and is stopped at
  // 10,000; a yearly one gives 31 and is not. COUNT=3 gives 1, 2 and 3 January, from which EXDATE
  // takes the 2nd and to which RDATE adds the 10th, so three remain. An UNTIL before DTSTART
  // leaves nothing, not even the start itself.
  const struct {
    const char* rule;
    std::size_t entries;
    bool limited;
  } cases[] = {
      {"RRULE:FREQ=DAILY\r\n", 10000, true},
      {"RRULE:FREQ=SECONDLY\r\n", 10000, true},
      {"RRULE:FREQ=YEARLY\r\n", 31, false},
      {"RRULE:FREQ=DAILY;COUNT=3\r\nRDATE:20000110T080000\r\nEXDATE:20000102T080000\r\n", 3, false},
      {"RRULE:FREQ=DAILY;UNTIL=19991231T000000Z\r\n", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    Imported i = Import(Calendar(Event("r", std::string("DTSTART:20000101T080000\r\nSUMMARY:毎\r\n") + c.rule)),
                        DataType::kSchedule, Direction::kToOrganizer,
                        {{}, CalendarDate{2000, 1, 1}, CalendarDate{2030, 12, 31}});
    EXPECT_EQ(i.result.outcome, Outcome::kConverted);
    EXPECT_EQ(i.records.size(), c.entries);
    // Checked both ways: the note about the limit has to be there when a rule was stopped, and
    // absent when it ended by itself or by the window.
    EXPECT_EQ(i.message.find("繰り返しを上限で止めたもの10000）") != std::string::npos, c.limited) << i.message;
  }
  Imported daily = Import(Calendar(Event("d", "DTSTART:20000101T080000\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"
                                              "RDATE:20000110T080000\r\nEXDATE:20000102T080000\r\n")),
                          DataType::kSchedule, Direction::kToZaurus,
                          {{}, CalendarDate{2000, 1, 1}, CalendarDate{2000, 12, 31}});
  ASSERT_EQ(daily.records.size(), 3u);
  // Cuts the record at its date field, so the fields before it play no part. The second record is
  // 3 January, which shows that the 2nd was left out and not just moved.
  EXPECT_EQ(daily.records[1].substr(daily.records[1].find(",00/")), ",00/01/03,08:00:00,08:00:00,\"0\"");
  EXPECT_EQ(daily.records[2].substr(daily.records[2].find(",00/")), ",00/01/10,08:00:00,08:00:00,\"0\"");
}

// Of the three events, 1950 has no place among the format's two-digit years and is skipped. The
// two-day event is cut to the end of its first day and counted as cut. The one from 23:00 for two
// hours also passes midnight, yet is written whole, with the end time 01:00 under its start date,
// and is not counted.
TEST(IcalImportTest, AZaurusScheduleHoldsOnlyItsYearsAndOneDate) {
  Imported i = Import(Calendar(Event("old", "DTSTART:19500101T100000\r\n") +
                               Event("long", "DTSTART:20261221T000000\r\nDTEND:20261223T000000\r\n") +
                               Event("night", "DTSTART:20261221T230000\r\nDURATION:PT2H\r\n")),
                      DataType::kSchedule, Direction::kToZaurus);
  ASSERT_EQ(i.records.size(), 2u);
  EXPECT_EQ(i.records[0], R"(" "," ","",26/12/21,00:00:00,23:59:59,"0")");
  EXPECT_EQ(i.records[1], R"(" "," ","",26/12/21,23:00:00,01:00:00,"0")");
  EXPECT_NE(i.message.find("形式にない年のもの1件"), std::string::npos) << i.message;
  EXPECT_NE(i.message.find("長い予定を1日目の終わりで切ったもの1"), std::string::npos) << i.message;
}

// Organizer 97 reads a ToDo date whose year begins with 0 as no date: a
// task of such a year is skipped, not written without its date.
TEST(IcalImportTest, AnOrganizerToDoHoldsNoYearBelow1000) {
  // The UID doubles as the summary, so that the record shows which task it came from.
  auto task = [](const std::string& uid, const std::string& due) {
    return "BEGIN:VTODO\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\nDUE;VALUE=DATE:" + due +
           "\r\nSUMMARY:" + uid + "\r\nEND:VTODO\r\n";
  };
  // The two due dates are neighbours on either side of the bound, the last day of 999 and the
  // first of 1000.
  Imported i = Import(Calendar(task("old", "09991231") + task("kept", "10000101")), DataType::kActionList,
                      Direction::kToOrganizer);
  ASSERT_EQ(i.records.size(), 1u);
  EXPECT_NE(i.records[0].find("\"1000-01-01 00:00:00.000000000\",\"kept\""), std::string::npos) << i.records[0];
  EXPECT_NE(i.message.find("形式にない年のもの1件"), std::string::npos) << i.message;
}

TEST(IcalImportTest, ATextIsWrittenAsCloselyAsAFieldHoldsIt) {
  // The two flags tell different losses apart. `unmapped` is for a character that CP932 lacks,
  // written as 〓; `replaced` is for one that a field cannot hold, such as a comma made full-width
  // or a line break made a space, with CR LF giving one space. A 〓 already in the text sets
  // neither flag, and a tab is kept.
  const struct {
    const char* text;
    const char* field;  // UTF-8 of what is written
    bool unmapped, replaced;
  } cases[] = {
      {"会議", R"("会議")", false, false},
      {"a,b", R"("a，b")", false, true},
      {"一\r\n二\n三\r四", R"("一 二 三 四")", false, true},
      {"絵🎉文字", R"("絵〓文字")", true, false},
      {"nul\x01" "x\tz", "\"nul〓x\tz\"", true, false},
      {"〓", R"("〓")", false, false},
  };
  for (const auto& c : cases) {
    ical::Field f = ical::CsvField(c.text);
    EXPECT_EQ(f.text, Sjis(c.field)) << c.text;
    EXPECT_EQ(f.unmapped, c.unmapped) << c.text;
    EXPECT_EQ(f.replaced, c.replaced) << c.text;
  }
  // ＂ is 0xEE 0xFC in the cp932 codec that our table follows (iconv
  // writes 0xFA 0x57; both decode to it).
  ical::Field quoted = ical::CsvField("\"引用\"");
  // A quotation mark inside the text becomes its full-width form, so the only plain ones left in
  // the field are the pair around it.
  EXPECT_EQ(quoted.text, "\"\xEE\xFC" + Sjis("引用") + "\xEE\xFC\"");
  EXPECT_TRUE(quoted.replaced);
  std::string field = Sjis(R"("あいう")");
  EXPECT_TRUE(ical::CutField(field, 5));  // not inside い
  EXPECT_EQ(field, Sjis(R"("あい")"));
  // The limit counts the bytes between the quotation marks, and the result says whether anything
  // was cut. あいう has six bytes, and a limit of five would end on the first byte of う, so that
  // character goes whole and four bytes remain. With four allowed, nothing more is cut.
  EXPECT_FALSE(ical::CutField(field, 4));
  std::string empty;
  EXPECT_FALSE(ical::CutField(empty, 0));
}

// A calendar cut short anywhere, or with bytes overwritten, is still read
// to a result: every record it holds, or the header mismatch.
TEST(IcalImportTest, ACalendarCutOrDamagedAnywhereStillEndsInAResult) {
  // Brings together what the import has to tie up across lines and components: a zone of the
  // calendar's own, a rule with an exception, a nested alarm, a moved instance that refers to its
  // series by UID, and an all-day event with an extra date.
  const std::string calendar = Calendar(
      "BEGIN:VTIMEZONE\r\nTZID:X/Zone\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:+0900\r\nTZOFFSETTO:+0900\r\n"
      "DTSTART:19700101T000000\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n" +
      Event("w", "DTSTART;TZID=X/Zone:20261221T100000\r\nDURATION:PT1H\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,TU\r\n"
                 "EXDATE;TZID=X/Zone:20261222T100000\r\nSUMMARY:週\r\n"
                 "BEGIN:VALARM\r\nTRIGGER:-PT5M\r\nACTION:DISPLAY\r\nEND:VALARM\r\n") +
      Event("w", "RECURRENCE-ID;TZID=X/Zone:20261228T100000\r\nDTSTART;TZID=X/Zone:20261228T120000\r\n") +
      Event("d", "DTSTART;VALUE=DATE:20261224\r\nRDATE;VALUE=DATE:20261231\r\nSUMMARY:日\r\n"));
  // Samples every seventh offset. Each is tried twice, with the input ending just before it and
  // with the whole input but that one byte changed. At 0 the cut input is empty.
  for (std::size_t n = 0; n < calendar.size(); n += 7) {
    SCOPED_TRACE(n);
    std::string damaged = calendar;
    // An exclusive or with a value other than zero always changes the byte. A CR, 0x0D, becomes
    // 0x57, the letter W, which damages the line's end as well as its text.
    damaged[n] = static_cast<char>(damaged[n] ^ 0x5A);
    for (const std::string& input : {calendar.substr(0, n), damaged}) {
      Outcome outcome = Import(input, DataType::kSchedule, Direction::kToZaurus,
                               {{}, CalendarDate{2026, 12, 1}, CalendarDate{2027, 1, 31}})
                            .result.outcome;
      // Which of the two it is depends on where the damage falls, so neither is demanded. Any
      // other outcome, such as a file failure, fails the test.
      EXPECT_TRUE(outcome == Outcome::kConverted || outcome == Outcome::kHeaderMismatch);
    }
  }
  // The calendar's own zone, nine hours east, read into Tokyo's.
  Imported whole = Import(calendar, DataType::kSchedule, Direction::kToZaurus,
                          {"Asia/Tokyo", CalendarDate{2026, 12, 1}, CalendarDate{2027, 1, 31}});
  // Twelve Mondays and Tuesdays to the end of January less the EXDATE, the
  // 28th moved to 12:00; two all-day entries.
  ASSERT_EQ(whole.records.size(), 11u + 2u);
  EXPECT_EQ(whole.records[1], R"(" "," ","日",26/12/24,00:00:00,23:59:59,"0")");
  // The moved instance stands in the place of the one at 10:00 on the 28th. It takes nothing from
  // its series: having no SUMMARY and no DURATION of its own, it is written with an empty text and
  // ends where it starts.
  EXPECT_EQ(whole.records[2], R"(" "," ","",26/12/28,12:00:00,12:00:00,"0")");
}

// The import's input read to its end, or broken off: a failure leaves no
// half-written file, and an output that held something before holds it
// still: nothing of the calendar is written before all of it is read.
TEST(IcalImportTest, AFailureOrAnInterruptionLeavesTheOutputAndTheCalendarAsTheyWere) {
  // The long summary makes the input more than 300,000 bytes, and a second event follows it.
  std::string calendar = Calendar(Event("a", "DTSTART:20261221T100000\r\nSUMMARY:" + std::string(300000, 'x') + "\r\n") +
                                  Event("b", "DTSTART:20261222T100000\r\n"));
  testing::TempDir dir;
  Settings s = ImportOf(dir, calendar);
  const struct {
    const char* name;
    // Sets one fault on the second read, when the import is already under way. Running out of
    // memory there is expected to be reported as a file failure, like the failed read.
    std::function<void(testing::TestEnv&)> fault;
    Outcome outcome;
  } cases[] = {
      {"a read that fails", [](testing::TestEnv& e) { e.FailNth(testing::FaultOp::kRead, 2, EIO); },
       Outcome::kFileFailure},
      {"an interruption", [](testing::TestEnv& e) { e.InterruptNth(testing::FaultOp::kRead, 2, 15); },
       Outcome::kInterrupted},
      {"no memory", [](testing::TestEnv& e) { e.NoMemoryAtNth(testing::FaultOp::kRead, 2); }, Outcome::kFileFailure},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Put back for each case, so that a case cannot pass on what an earlier one left. The
    // environment is new each time as well, which starts its count of reads afresh.
    testing::WriteFile(dir / "out.csv", "old contents");
    testing::TestEnv env;
    c.fault(env);
    testing::RecordingUi ui;
    EXPECT_EQ(RunRequest(s, ui, env).outcome, c.outcome);
    // The records are written once the whole calendar is read: nothing was.
    EXPECT_EQ(testing::ReadFile(dir / "out.csv"), "old contents");
    EXPECT_EQ(testing::ReadFile(dir / "in.ics"), calendar);
  }
}

// Past what memory holds, the records go to a scratch file, sorted, a run
// at a time, and are merged: every one, in order of start, equal starts in
// the calendar's order. A scratch file that fails is the run's write
// failure, and the output stays as it was.
TEST(IcalImportTest, RecordsPastWhatMemoryHoldsAreMergedInOrder) {
  // 40 events of every hour of 2026: 350,400 records.
  std::string events;
  // Each series has 365 × 24 = 8,760 entries, fewer than the 10,000 at which one is stopped, so
  // the message compared below has no note about a limit.
  for (int i = 0; i < 40; ++i) {
    events += Event(std::to_string(i), "DTSTART:20260101T000000\r\nSUMMARY:" + std::to_string(i) +
                                           "\r\nRRULE:FREQ=HOURLY\r\n");
  }
  const std::string calendar = Calendar(events);
  const CalendarOptions year{{}, CalendarDate{2026, 1, 1}, CalendarDate{2026, 12, 31}};
  Imported i = Import(calendar, DataType::kSchedule, Direction::kToOrganizer, year);
  EXPECT_EQ(i.message, "350400データが正常に変換されましました");
  ASSERT_EQ(i.records.size(), 350400u);
  // Looks at a sample, as the count above already covers the whole. The step 997 shares no factor
  // with 40, so the samples run through all forty events and not the same few.
  for (std::size_t k = 0; k < i.records.size(); k += 997) {
    // The forty events share each start, so `k / 40` is the hour of the year and `k % 40` the
    // event. Record 997 is hour 24 and event 37: it has to read 2026-01-02 00:00:00 with the text
    // 37. Going through seconds carries hours over into days and months.
    DateTime at = ical::DateTimeOfSeconds(ical::SecondsOf({{2026, 1, 1}, 0, 0, 0}) +
                                                static_cast<std::int64_t>(k / 40) * 3600);
    char start[24];
    std::snprintf(start, sizeof start, "%04d-%02d-%02d %02d:00:00", at.date.year, at.date.month, at.date.day, at.hour);
    ASSERT_EQ(i.records[k], Entry(start, start, std::to_string(k % 40))) << k;
  }

  testing::TempDir dir;
  Settings s = ImportOf(dir, calendar, DataType::kSchedule, Direction::kToOrganizer, year);
  // The scratch file is broken once while the sorted runs are written to it and once while they
  // are read back for the merge. By then the calendar has been read in full, and the old output
  // still has to be intact.
  for (auto [op, outcome] : {std::pair{testing::FaultOp::kWrite, Outcome::kFileFailure},
                             std::pair{testing::FaultOp::kRead, Outcome::kFileFailure}}) {
    testing::WriteFile(dir / "out.csv", "old contents");
    testing::TestEnv env;
    // The first write is the scratch file's; the first read after the
    // input's end, the merge's.
    if (op == testing::FaultOp::kWrite) env.FailNth(op, 1, ENOSPC);
    // The third read is the merge's only as long as the input takes two, the one that finds its
    // end included. A calendar that needs more reads would need another number here.
    if (op == testing::FaultOp::kRead) env.FailNth(op, 3, EIO);
    testing::RecordingUi ui;
    EXPECT_EQ(RunRequest(s, ui, env).outcome, outcome);
    EXPECT_EQ(testing::ReadFile(dir / "out.csv"), "old contents");
  }
}

}  // namespace
}  // namespace miravel
