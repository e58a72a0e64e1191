/*
 * Checks the anniversary conversions between Zaurus and Organizer in both directions. The tables
 * pin single entries, damaged ones included, and the later tests run whole files with their
 * headers. The year does not survive either way: Organizer entries get 1900 and Zaurus entries the
 * prefix 04. The round trip therefore expects a normalized file, not the original bytes.
 */
#include "convert/converters.h"

#include <gtest/gtest.h>

#include "tests/test_util.h"

namespace miravel {
namespace {

using testing::ExpectEach;

// Month and day are copied from fixed places without a check that they are digits. In the entry
// with 04/5, bytes 7-8 hold "5," and byte 10 is the closing quote, the last byte of the line; the
// missing byte 11 becomes 0, which gives the day "0.
TEST(AnniversaryZaurusToOrganizerTest, MapsEachEntry) {
  ExpectEach(AnniversaryZaurusToOrganizer, {
      {R"("Y",04/05/03,"誕生日")", R"(1,"","1900-05-03 00:00:00.000000000","誕生日","","",1,)"},
      // Only an upper-case Y is secret.
      {R"(" ",04/05/03,"a")", R"(0,"","1900-05-03 00:00:00.000000000","a","","",1,)"},
      {R"("y",04/05/03,"a")", R"(0,"","1900-05-03 00:00:00.000000000","a","","",1,)"},
      {R"("*",04/05/03,"a")", R"(0,"","1900-05-03 00:00:00.000000000","a","","",1,)"},
      {R"("1",04/05/03,"a")", R"(0,"","1900-05-03 00:00:00.000000000","a","","",1,)"},
      // Neither prefix nor separators are read.
      {R"("Y",97/12/24,"x")", R"(1,"","1900-12-24 00:00:00.000000000","x","","",1,)"},
      {R"("Y",04-12-24,"x")", R"(1,"","1900-12-24 00:00:00.000000000","x","","",1,)"},
      // Month and day sit at bytes 7-8 and 10-11 of the line.
      {R"("YY",04/05/03,"x")", R"(1,"","1900-/0-/0 00:00:00.000000000","x","","",1,)"},
      {R"(" ",04/05/03,)", R"(0,"","1900-05-03 00:00:00.000000000",,"","",1,)"},
      // A line too short for them gives zeros.
      {R"(" ",04/5,"")", R"(0,"","1900-5,-"0 00:00:00.000000000","","","",1,)"},
      {R"(" ",,)", R"(0,"","1900-00-00 00:00:00.000000000",,"","",1,)"},
  });
}

// The secret mark is compared unquoted, so a quoted "1" is not secret. A stamp that ends after its
// month gives day 00.
TEST(AnniversaryOrganizerToZaurusTest, MapsEachEntry) {
  ExpectEach(AnniversaryOrganizerToZaurus, {
      {R"(1,"","1900-05-03 00:00:00.000000000","誕生日","","",1,)", R"("Y",04/05/03,"誕生日")"},
      // Only a 1 is secret.
      {R"(0,"","1900-05-03 00:00:00.000000000","a","","",1,)", R"(" ",04/05/03,"a")"},
      {R"(2,"","1900-05-03 00:00:00.000000000","a","","",1,)", R"(" ",04/05/03,"a")"},
      {R"( ,"","1900-05-03 00:00:00.000000000","a","","",1,)", R"(" ",04/05/03,"a")"},
      {R"("1","","1900-05-03 00:00:00.000000000","a","","",1,)", R"(" ",04/05/03,"a")"},
      // Year and time are dropped; 毎年表示 and 星座 are not read.
      {R"(0,"","1997-12-24 18:30:00.000000000","x","","",0,"山羊座")", R"(" ",04/12/24,"x")"},
      {R"(0,"","1997-12","x","","",1,)", R"(" ",04/12/00,"x")"},
  });
}

TEST(AnniversaryTest, LastLineWithoutLineEndAndHeaderOnlyFiles) {
  const std::string in = testing::InputHeaders(AnniversaryZaurusToOrganizer);
  // The input stops right after the closing quote, but the record written must still end in \r\n.
  testing::Run run = testing::RunConverter(AnniversaryZaurusToOrganizer,
                                           in + testing::Sjis(R"("Y",04/05/03,"誕生日")"));
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.output, testing::OutputHeaders(AnniversaryZaurusToOrganizer) +
                            testing::Sjis(R"(1,"","1900-05-03 00:00:00.000000000","誕生日","","",1,)") +
                            "\r\n");
  for (const Converter* c : {&AnniversaryZaurusToOrganizer, &AnniversaryOrganizerToZaurus}) {
    testing::Run only = testing::RunConverter(*c, testing::InputHeaders(*c));
    EXPECT_EQ(only.result, 0);
    EXPECT_EQ(only.output, testing::OutputHeaders(*c));
  }
}

TEST(AnniversaryTest, ZaurusFilesComeBackWithThePrefix04) {
  std::string original = testing::InputHeaders(AnniversaryZaurusToOrganizer);
  std::string expected = original;
  for (int i = 0; i < 200; ++i) {
    char month_day[6];
    // Days run to 31 in any month, so i = 61 gives 02/31. It must come back unchanged, since
    // neither converter checks the calendar.
    std::snprintf(month_day, sizeof month_day, "%02d/%02d", 1 + i % 12, 1 + i % 31);
    std::string mark = i % 3 == 0 ? "\"Y\"" : "\" \"";
    std::string text = testing::Sjis("\"記念日" + std::to_string(i) + "\"");
    // Both prefixes are three bytes long, which keeps month and day at the bytes where they are
    // read. For i = 1, 97/02/02 goes in and 04/02/02 is expected back.
    original += mark + "," + (i % 2 ? "97/" : "04-") + month_day + "," + text + "\r\n";
    expected += mark + ",04/" + month_day + "," + text + "\r\n";
  }
  testing::Run there = testing::RunConverter(AnniversaryZaurusToOrganizer, original);
  ASSERT_EQ(there.result, 0);
  testing::Run back = testing::RunConverter(AnniversaryOrganizerToZaurus, there.output);
  ASSERT_EQ(back.result, 0);
  EXPECT_EQ(back.output, expected);
}

}  // namespace
}  // namespace miravel
