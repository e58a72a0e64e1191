#include "convert/schedule.h"

#include <gtest/gtest.h>

#include "tests/test_util.h"

namespace miravel {
namespace {

using testing::ConvertRecord;

struct Case {
  const char* in;
  const char* out;
};

void ExpectEach(const Converter& converter, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertRecord(converter, c.in), c.out) << converter.name << ": " << c.in;
  }
}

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
