/*
 * Checks the schedule converters between Zaurus, Organizer and ZDTRAN records. The table tests
 * give ExpectEach pairs of an input record and the record expected from it, while the header tests
 * run whole files through RunConverter and look at the result, the record count and the bytes. The
 * round trip feeds one converter's output to its opposite, so its input must already be spelled
 * the way the opposite writes it. The last test pins the century chosen for a two-digit year.
 */
#include "convert/converters.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "tests/test_util.h"

namespace miravel {
namespace {

using testing::ExpectEach;

// Dates and times are taken by byte position, so 97-03-15 reads like 97/03/15. In the last entry
// 97/3 has its 3 where the month's first digit belongs, which makes the month 30 and the day 00,
// and the end time 1 becomes 10:00:00.
TEST(ScheduleZaurusToOrganizerTest, MapsEachEntry) {
  ExpectEach(ScheduleZaurusToOrganizer, {
      {R"(" "," ","会議",97/03/15,10:00:00,11:00:00,"0")",
       R"(0,"","1997-03-15 10:00:00.000000000","1997-03-15 11:00:00.000000000","会議","","",0)"},
      // Every mark but a space is secret.
      {R"("Y"," ","a",97/03/15,10:00:00,11:00:00,"0")",
       R"(1,"","1997-03-15 10:00:00.000000000","1997-03-15 11:00:00.000000000","a","","",0)"},
      {R"("*"," ","a",97/03/15,10:00:00,11:00:00,"0")",
       R"(1,"","1997-03-15 10:00:00.000000000","1997-03-15 11:00:00.000000000","a","","",0)"},
      // Seconds pass; the end keeps the start's date, even when earlier.
      {R"(" "," ","夜",97/03/15,23:00:30,01:00:00,"0")",
       R"(0,"","1997-03-15 23:00:30.000000000","1997-03-15 01:00:00.000000000","夜","","",0)"},
      // Separators are not read; quotes inside the text are kept.
      {R"(" "," ","""x""",97-03-15,10.00.00,11.00.00,"0")",
       R"(0,"","1997-03-15 10:00:00.000000000","1997-03-15 11:00:00.000000000","""x""","","",0)"},
      {R"(" "," ","",00/01/02,10:00:00,11:00:00,"0")",
       R"(0,"","2000-01-02 10:00:00.000000000","2000-01-02 11:00:00.000000000","","","",0)"},
      // Short or empty dates and times are filled with zeros.
      {R"(" "," ","a",97/3,,1,"0")",
       R"(0,"","1997-30-00 00:00:00.000000000","1997-30-00 10:00:00.000000000","a","","",0)"},
  });
}

// The single Zaurus date comes from the start stamp: an end on 2005-03-16 leaves only its
// 01:00:00. In the last entry the empty start gives 00/00/00 although the end has a date, and the
// end stops before its time, giving 00:00:00.
TEST(ScheduleOrganizerToZaurusTest, MapsEachEntry) {
  ExpectEach(ScheduleOrganizerToZaurus, {
      {R"(1,"","1997-03-15 10:00:00.000000000","1997-03-15 11:30:00.000000000","会議","","",0)",
       R"("Y"," ","会議",97/03/15,10:00:00,11:30:00,"0")"},
      // Only a 0 is not secret; a quoted flag is secret.
      {R"(0,"","1997-03-15 10:00:00.000000000","1997-03-15 11:30:00.000000000","a","","",0)",
       R"(" "," ","a",97/03/15,10:00:00,11:30:00,"0")"},
      {R"("0","","1997-03-15 10:00:00.000000000","1997-03-15 11:30:00.000000000","a","","",0)",
       R"("Y"," ","a",97/03/15,10:00:00,11:30:00,"0")"},
      // The end date and the century are lost, seconds kept, other fields ignored.
      {R"(0,"仕事","2005-03-15 23:00:30.000000000","2005-03-16 01:00:00.000000000","a","x","y",1)",
       R"(" "," ","a",05/03/15,23:00:30,01:00:00,"0")"},
      // A stamp too short for its bytes gives zeros.
      {R"(0,"","","1997-03-15","a","","",0)", R"(" "," ","a",00/00/00,00:00:00,00:00:00,"0")"},
  });
}

// Each ZDTRAN stamp holds its own date, so the first entry can end on the day after it starts.
// Years have four digits and need no century: an empty start gives year 0000, and 1997 without its
// closing quote still gives 1997, with zeros after it. The alarm time leaves no trace in the
// result.
TEST(ScheduleZdtranToOrganizerTest, MapsEachEntry) {
  ExpectEach(ScheduleZdtranToOrganizer, {
      {R"("D","*","199703152330  ","199703160100  ",," ","会議")",
       R"(1,"","1997-03-15 23:30:00.000000000","1997-03-16 01:00:00.000000000","会議","","",0)"},
      {R"("D"," ","199703151000  ","199703151100  ",," ","a")",
       R"(0,"","1997-03-15 10:00:00.000000000","1997-03-15 11:00:00.000000000","a","","",0)"},
      // An alarm time, TIM fields without their spaces, another mark.
      {R"("D","Y","199703151000","199703151100","199703150950","1","a")",
       R"(1,"","1997-03-15 10:00:00.000000000","1997-03-15 11:00:00.000000000","a","","",0)"},
      {R"("D"," ",,"1997,," ","")",
       R"(0,"","0000-00-00 00:00:00.000000000","1997-00-00 00:00:00.000000000","","","",0)"},
  });
}

// Stamps are cut to the minute, so 23:30:45 becomes 2330 and two spaces. Flags 1 and 2 both give
// the mark *, and an empty stamp becomes twelve zeros.
TEST(ScheduleOrganizerToZdtranTest, MapsEachEntry) {
  ExpectEach(ScheduleOrganizerToZdtran, {
      {R"(1,"","1997-03-15 23:30:45.000000000","1997-03-16 01:00:00.000000000","会議","","",0)",
       R"("D","*","199703152330  ","199703160100  ",," ","会議")"},
      {R"(0,"","1997-03-15 10:00:00.000000000","1997-03-15 11:00:00.000000000","a","x","y",1)",
       R"("D"," ","199703151000  ","199703151100  ",," ","a")"},
      // The text's last byte becomes a quote; an empty text is "".
      {R"(2,"","1997-03-15 10:00:00.000000000","1997-03-15 11:00:00.000000000",abc,"","",0)",
       R"("D","*","199703151000  ","199703151100  ",," ",ab")"},
      {R"(0,"",,,,"","",0)", R"("D"," ","000000000000  ","000000000000  ",," ","")"},
  });
}

TEST(ScheduleZdtranToOrganizerTest, TestsBothHeaderLinesAndNumbersRecordsAfterThem) {
  const std::string first(headers::kZdtranFirst), second(headers::kZdtranSecond);
  const std::string record =
      testing::Sjis(R"("D"," ","199703151000  ","199703151100  ",," ","会議")");
  const std::string organizer = testing::OutputHeaders(ScheduleZdtranToOrganizer);
  const struct {
    const char* name;
    std::string input;
    int result;
    // The two header lines are not counted: two good records before the bad one give 2. Both
    // header failures give the same pair, -1 and -7.
    std::int64_t records;
  } cases[] = {
      {"both headers only", testing::CrLf({first, second}), 0, 0},
      {"first header only", testing::CrLf({first}), -1, -7},
      {"second header first", testing::CrLf({second, first}), -1, -7},
      {"two good, then a bad record", testing::CrLf({first, second, record, record, "x"}), -2, 2},
      {"last record without line end", testing::CrLf({first, second}) + record, 0, 1},
  };
  for (const auto& c : cases) {
    testing::Run run = testing::RunConverter(ScheduleZdtranToOrganizer, c.input);
    EXPECT_EQ(run.result, c.result) << c.name;
    EXPECT_EQ(run.records, c.records) << c.name;
    // With position 0, rfind can match only at the very start. The Organizer headers must also be
    // there when the result is -2, as the bad record comes after accepted headers.
    EXPECT_EQ(run.output.rfind(organizer, 0) == 0, c.result != -1) << c.name;
  }
  // The last record keeps its closing quote without a line end.
  testing::Run run = testing::RunConverter(ScheduleZdtranToOrganizer,
                                           testing::CrLf({first, second}) + record);
  EXPECT_NE(run.output.find(testing::Sjis(R"("会議","","",0)") + "\r\n"), std::string::npos);
}

TEST(ScheduleOrganizerToZdtranTest, WritesBothHeaderLines) {
  // The input has headers but no records, so comparing the whole output also shows that nothing
  // follows the two lines.
  testing::Run run = testing::RunConverter(ScheduleOrganizerToZdtran,
                                           testing::InputHeaders(ScheduleOrganizerToZdtran));
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.output, testing::CrLf({std::string(headers::kZdtranFirst),
                                       std::string(headers::kZdtranSecond)}));
}

// Well-formed files of either link format, converted to Organizer 97 and
// back, come back byte for byte (ZDTRAN carries no seconds to lose).
TEST(ScheduleRoundTripTest, ZaurusAndZdtranComeBackByteForByte) {
  // The fixed seed repeats the same records on each run of a build. Compilers may evaluate the
  // calls within one expression in different orders, so another build can get other records.
  std::mt19937 random(1997);
  auto pick = [&](int n) { return static_cast<int>(random() % n); };
  // Chosen for their bytes: half-width kana take one byte each in CP932, 表 and ソ end in the byte
  // of a backslash, and quotes are doubled so that the field stays well formed.
  const char* words[] = {"会議", "ﾃｽﾄ", "a b", "\"\"引用\"\"", "", "表示", "ソ"};
  auto two = [&](int n) {
    // Room for two digits and the terminator, so n must not exceed 100.
    char b[3];
    std::snprintf(b, sizeof b, "%02d", pick(n));
    return std::string(b);
  };
  std::vector<std::string> zaurus, zdtran;
  for (int i = 0; i < 500; ++i) {
    std::string text = "\"" + std::string(words[pick(7)]) + words[pick(7)] + "\"";
    // Month 00 and days such as 02/31 do come up, so the trip also needs digits to be carried over
    // without a calendar check.
    std::string date = two(100) + "/" + two(13) + "/" + two(32);
    // Only a space or Y will do as the mark: * would also count as secret, but come back as Y.
    zaurus.push_back(std::string(pick(2) ? "\" \"" : "\"Y\"") + ",\" \"," + text + "," + date +
                     "," + two(24) + ":" + two(60) + ":" + two(60) + "," + two(24) + ":" +
                     two(60) + ":" + two(60) + ",\"0\"");
    // The two spaces after the minutes are needed, because the way back writes them even where the
    // input had none.
    auto tim = [&] { return "\"" + std::to_string(1900 + pick(200)) + two(13) + two(32) + two(24) +
                            two(60) + "  \""; };
    zdtran.push_back(std::string("\"D\",") + (pick(2) ? "\" \"" : "\"*\"") + "," + tim() + "," +
                     tim() + ",,\" \"," + text);
  }
  const struct {
    const Converter& there;
    const Converter& back;
    const std::vector<std::string>& records;
  } trips[] = {{ScheduleZaurusToOrganizer, ScheduleOrganizerToZaurus, zaurus},
               {ScheduleZdtranToOrganizer, ScheduleOrganizerToZdtran, zdtran}};
  for (const auto& trip : trips) {
    // The headers are part of the comparison, so the way back must also write the very header
    // lines that the way there reads.
    std::string original = testing::InputHeaders(trip.there);
    for (const std::string& r : trip.records) original += testing::Sjis(r) + "\r\n";
    testing::Run there = testing::RunConverter(trip.there, original);
    // Stops the test here, since the output of a failed conversion is no input for the way back.
    ASSERT_EQ(there.result, 0) << trip.there.name;
    testing::Run back = testing::RunConverter(trip.back, there.output);
    ASSERT_EQ(back.result, 0) << trip.back.name;
    EXPECT_EQ(back.records, 500);
    EXPECT_EQ(back.output, original) << trip.there.name;
  }
}

// The cases sit on both sides of the boundary, 68 giving 2068 and 69 giving 1969. A non-digit in
// either place gives 20, even in 9x, whose first digit alone would suggest 19.
TEST(CenturyTest, NineteenForSixtyNineToNinetyNine) {
  const struct {
    const char* yy;
    const char* century;
  } cases[] = {{"00", "20"}, {"68", "20"}, {"69", "19"}, {"91", "19"}, {"99", "19"},
               {"9x", "20"}, {"x9", "20"}, {"  ", "20"}};
  for (const auto& c : cases) EXPECT_STREQ(Century(c.yy[0], c.yy[1]), c.century) << c.yy;
}

}  // namespace
}  // namespace miravel
