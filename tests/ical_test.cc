// The iCalendar export: what it reads of each record, and what it writes
// as libical's own parser and restriction check see it.
#include <libical/ical.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "convert/converters.h"
#include "convert/item.h"
#include "ical/export.h"
#include "request/outputs.h"
#include "request/request.h"
#include "tests/request_fixture.h"
#include "tests/test_util.h"

namespace miravel {
namespace {

using testing::Sjis;

std::optional<Item> Read(const Format& format, const std::string& utf8_line) {
  static std::string line;
  line = Sjis(utf8_line) + "\n";
  static Record record;
  if (!record.Split(line, format.record_commas)) return std::nullopt;
  return format.read_item(record);
}

TEST(IcalItemTest, DatesAndTimesMustBeRealOnes) {
  const struct {
    const Format& format;
    const char* line;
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
  for (const auto& c : cases) EXPECT_EQ(Read(c.format, c.line).has_value(), c.real) << c.line;
}

TEST(IcalItemTest, EndsAfterTheStartAndYearsThatLackTheDate) {
  auto z = Read(kZaurusScheduleFormat, R"(" "," ","a",97/12/31,23:00:00,01:00:30,"0")");
  ASSERT_TRUE(z && z->end);
  EXPECT_EQ(z->end->date, (Date{1998, 1, 1}));
  EXPECT_EQ(z->end->second, 30);
  auto same = Read(kZaurusScheduleFormat, R"(" "," ","a",97/12/31,23:00:00,23:00:00,"0")");
  ASSERT_TRUE(same);
  EXPECT_FALSE(same->end);
  auto earlier_day = Read(kOrganizerScheduleFormat, R"(0,"","1997-03-15 10:00:00.000000000","1997-03-14 11:00:00.000000000","a","","",0)");
  ASSERT_TRUE(earlier_day);
  EXPECT_FALSE(earlier_day->end);
  auto leap = Read(kOrganizerAnniversaryFormat, R"(1,"","1900-02-29 00:00:00.000000000","a","","",1,)");
  ASSERT_TRUE(leap);
  EXPECT_EQ(leap->day, (Date{1904, 2, 29}));
  EXPECT_TRUE(leap->secret);
  auto kept = Read(kOrganizerAnniversaryFormat, R"(0,"","1997-05-03 18:00:00.000000000","a","","",1,)");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->day, (Date{1997, 5, 3}));
}

TEST(IcalItemTest, TextsLoseTheirOuterQuotesAndDoubledOnes) {
  EXPECT_EQ(Unquoted(R"("a""b""")"), R"(a"b")");
  EXPECT_EQ(Unquoted(R"("")"), "");
  EXPECT_EQ(Unquoted(R"(abc)"), "abc");
  EXPECT_EQ(Unquoted(R"(")"), R"(")");
  auto is_calendar = [](std::string_view name) {
    return OutputForName(name).kind == OutputKind::kCalendar;
  };
  EXPECT_TRUE(is_calendar("a.ics"));
  EXPECT_TRUE(is_calendar("予定.ICS"));
  EXPECT_FALSE(is_calendar("ics"));
  EXPECT_FALSE(is_calendar("a.icsx"));
}

// What libical makes of an exported file: a calendar that passes its
// restriction check, with no X-LIC-ERROR, holding `components`.
void ExpectValidCalendar(const std::string& text, int components) {
  icalcomponent* cal = icalparser_parse_string(text.c_str());
  ASSERT_NE(cal, nullptr);
  EXPECT_EQ(icalcomponent_isa(cal), ICAL_VCALENDAR_COMPONENT);
  EXPECT_EQ(icalrestriction_check(cal), 1);
  EXPECT_EQ(icalcomponent_count_errors(cal), 0) << text;
  EXPECT_EQ(icalcomponent_count_components(cal, ICAL_ANY_COMPONENT), components);
  icalcomponent_free(cal);
}

TEST(IcalExportTest, EveryExampleAndTheEdgesPassLibical) {
  testing::TempDir dir;
  int examples = 0;
  for (const ConverterEntry& entry : kConverters) {
    const Format& format = *entry.converter->input;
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
    ExpectValidCalendar(testing::ReadFile(dir / "out.ics"), static_cast<int>(*result.records));
    ++examples;
  }
  EXPECT_EQ(examples, 8);

  const std::string header = testing::InputHeaders(ScheduleZaurusToOrganizer);
  const struct {
    const char* name;
    std::string input;
    Outcome outcome;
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
    RequestResult result = RunRequest(testing::Request{0, 0, 0, dir / "in.csv", dir / "OUT.ICS"}.For(), ui);
    EXPECT_EQ(result.outcome, c.outcome);
    ExpectValidCalendar(testing::ReadFile(dir / "OUT.ICS"), c.components);
  }
  // A header that does not match leaves the output as it was, as a conversion does.
  testing::WriteFile(dir / "in.csv", "no header\r\n");
  testing::WriteFile(dir / "out.ics", "");
  testing::RecordingUi ui;
  EXPECT_EQ(RunRequest(testing::Request{0, 0, 0, dir / "in.csv", dir / "out.ics"}.For(), ui).outcome,
            Outcome::kHeaderMismatch);
  EXPECT_EQ(testing::ReadFile(dir / "out.ics"), "");
}

// A write that fails while the module makes the text is the output's file
// failure, as in a conversion, and not lost on the way out of the module.
TEST(IcalExportTest, AWriteThatFailsIsTheOutputsFailure) {
  testing::TempDir dir;
  std::string records;
  for (int i = 0; i < 2000; ++i) records += Sjis(R"(" "," ","会議",97/03/15,10:00:00,11:00:00,"0")") + "\r\n";
  testing::WriteFile(dir / "in.csv", testing::InputHeaders(ScheduleZaurusToOrganizer) + records);
  for (int n : {1, 3}) {
    testing::TestEnv env;
    env.FailNth(testing::FaultOp::kWrite, n, ENOSPC);
    testing::RecordingUi ui;
    RequestResult result = RunRequest(testing::Request{0, 0, 0, dir / "in.csv", dir / "out.ics"}.For(), ui, env);
    EXPECT_EQ(result.outcome, Outcome::kFileFailure) << n;
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text.rfind(dir / "out.ics", 0), 0u) << ui.shown[0].text;
    EXPECT_NE(ui.shown[0].text.find(std::strerror(ENOSPC)), std::string::npos) << ui.shown[0].text;
  }
}

}  // namespace
}  // namespace miravel
