#include "convert/converters.h"

#include <gtest/gtest.h>

#include "tests/test_util.h"

namespace miravel {
namespace {

using testing::ConvertRecord;

// What the way to Organizer writes for an empty date. On the way back its year begins with 0, so
// it is read as no date again.
constexpr char kNoDate[] = "\"0002-02-02 02:02:02.000000000\"";

// With the default run date, an item without a start date must come out of the way to Zaurus with
// 97/03/09.
ConvertOptions Options(bool pi3000, CalendarDate run_date = {1997, 3, 9}) {
  return {pi3000, [run_date] { return run_date; }};
}

// Organizer 97 items are long; these build them from their varying fields.
std::string Organizer(const std::string& secret, const std::string& start, const std::string& due,
                      const std::string& priority, const std::string& end,
                      const std::string& status, const std::string& text = "\"a\"") {
  // The text is the last parameter, so that it can default, but the fifth field. Arguments go in
  // as they are: callers bring their own quotes, and can leave them out or cut them short to test
  // damaged fields.
  return secret + ",\"\"," + start + "," + due + "," + text + ",\"\",\"\"," + priority + "," + end +
         "," + status;
}

// The date is not checked, so Stamp("1997-00-00") can spell the zeros expected of a date that was
// too short.
std::string Stamp(const std::string& date) { return "\"" + date + " 00:00:00.000000000\""; }

// The dates change places: the first of the Zaurus item becomes the end, the second the due date
// and the third the start, which Organizer puts first. A short date is filled digit by digit, so
// 97/1 gives month 10 and day 00, not month 01.
TEST(ToDoZaurusToOrganizerTest, MapsEachItem) {
  const struct {
    std::string in, out;
  } cases[] = {
      {R"(" ","Y","Ａ","報告書",97/03/20,97/03/25,97/03/14)",
       Organizer("0", Stamp("1997-03-14"), Stamp("1997-03-25"), "\"優先順位 2\"",
                 Stamp("1997-03-20"), "\"終了\"", "\"報告書\"")},
      {R"("Y"," ","緊急","電話",,,97/03/14)",
       Organizer("1", Stamp("1997-03-14"), kNoDate, "\"優先順位 1\"", kNoDate, "", "\"電話\"")},
      // Every mark but a space is secret; only a Y is done.
      {R"("*","N","Ｂ","a",,,97/03/14)",
       Organizer("1", Stamp("1997-03-14"), kNoDate, "\"優先順位 3\"", kNoDate, "")},
      {R"(" ","","Ｃ","a",,,97/03/14)",
       Organizer("0", Stamp("1997-03-14"), kNoDate, "\"なし\"", kNoDate, "")},
      // "" matches every row, so the last one; a word of no row gets it too.
      {R"(" "," ","","a",,,97/03/14)",
       Organizer("0", Stamp("1997-03-14"), kNoDate, "\"なし\"", kNoDate, "")},
      {R"(" "," ","至急","a",,,97/03/14)",
       Organizer("0", Stamp("1997-03-14"), kNoDate, "\"なし\"", kNoDate, "")},
      {R"(" "," ","Ａ"x,"a",,,97/03/14)",
       Organizer("0", Stamp("1997-03-14"), kNoDate, "\"優先順位 2\"", kNoDate, "")},
      // Each date takes its own century; one byte is no date; - reads like /.
      {R"(" "," ","Ａ","a",99/12/28,9,00-01-05)",
       Organizer("0", Stamp("2000-01-05"), kNoDate, "\"優先順位 2\"", Stamp("1999-12-28"), "")},
      // Too short for its bytes: zeros.
      {R"(" "," ","Ａ","a",97/1,,97)",
       Organizer("0", Stamp("1997-00-00"), kNoDate, "\"優先順位 2\"", Stamp("1997-10-00"), "")},
  };
  for (const auto& c : cases) EXPECT_EQ(ConvertRecord(ToDoZaurusToOrganizer, c.in), c.out) << c.in;
}

// A missing start takes the run date, while a missing end or due date stays empty. A start of "2"
// still counts as a date, as its year does not begin with 0; its absent digits become zeros, hence
// 00/00/00 and not 97/03/09. The two expected columns may differ only in the due date, which
// PI-3000 leaves empty.
TEST(ToDoOrganizerToZaurusTest, MapsEachItem) {
  const std::string s14 = Stamp("1997-03-14"), s20 = Stamp("1997-03-20"), s25 = Stamp("1997-03-25");
  const struct {
    std::string in;
    std::string out, out_pi3000;
  } cases[] = {
      {Organizer("1", s14, s25, "\"優先順位 2\"", s20, "\"終了\"", "\"報告書\""),
       R"("Y","Y","Ａ","報告書",97/03/20,97/03/25,97/03/14)",
       R"("Y","Y","Ａ","報告書",97/03/20,,97/03/14)"},
      {Organizer("0", kNoDate, kNoDate, "\"なし\"", kNoDate, "", "\"電話\""),
       R"(" "," ","Ｃ","電話",,,97/03/09)", R"(" "," ","Ｃ","電話",,,97/03/09)"},
      {Organizer("\"0\"", s14, s25, "\"優先順位 1\"", s20, "\"\""),
       R"("Y"," ","緊急","a",97/03/20,97/03/25,97/03/14)",
       R"("Y"," ","緊急","a",97/03/20,,97/03/14)"},
      {Organizer("0", s14, s25, "\"優先順位 3\"", s20, ""),
       R"(" "," ","Ｂ","a",97/03/20,97/03/25,97/03/14)", R"(" "," ","Ｂ","a",97/03/20,,97/03/14)"},
      // "" matches every row; "優先順位" without its digit rows 1 to 3.
      {Organizer("0", s14, s25, "\"\"", s20, ""),
       R"(" "," ","Ｃ","a",97/03/20,97/03/25,97/03/14)", R"(" "," ","Ｃ","a",97/03/20,,97/03/14)"},
      {Organizer("0", s14, s25, "\"優先順位\"", s20, ""),
       R"(" "," ","Ｂ","a",97/03/20,97/03/25,97/03/14)", R"(" "," ","Ｂ","a",97/03/20,,97/03/14)"},
      {Organizer("0", s14, s25, "\"普通\"", s20, ""),
       R"(" "," ","Ｃ","a",97/03/20,97/03/25,97/03/14)", R"(" "," ","Ｃ","a",97/03/20,,97/03/14)"},
      // A year that begins with 0, or no byte 1 at all, is no date; the
      // century and the time are dropped.
      {Organizer("0", Stamp("2005-01-02"), "\"0999-01-01 10:00:00.000000000\"", "\"なし\"", "", ""),
       R"(" "," ","Ｃ","a",,,05/01/02)", R"(" "," ","Ｃ","a",,,05/01/02)"},
      {Organizer("0", "\"2\"", "\"1997-03\"", "\"なし\"", "\"1997-03-2", ""),
       R"(" "," ","Ｃ","a",97/03/20,97/03/00,00/00/00)", R"(" "," ","Ｃ","a",97/03/20,,00/00/00)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConvertRecord(ToDoOrganizerToZaurus, c.in, Options(false)), c.out) << c.in;
    EXPECT_EQ(ConvertRecord(ToDoOrganizerToZaurus, c.in, Options(true)), c.out_pi3000) << c.in;
  }
}

TEST(ToDoOrganizerToZaurusTest, StatusAtTheEndOfTheFileAndTheRunDate) {
  const std::string header = testing::InputHeaders(ToDoOrganizerToZaurus);
  const std::string done = testing::Sjis(Organizer("0", kNoDate, kNoDate, "\"なし\"", kNoDate, "\"終了\""));
  const std::string open = testing::Sjis(Organizer("0", kNoDate, kNoDate, "\"なし\"", kNoDate, ""));
  const struct {
    std::string last_line;
    CalendarDate run_date;
    std::string out;
  } cases[] = {
      {done, {1997, 3, 9}, R"(" ","Y","Ｃ","a",,,97/03/09)"},
      {open, {1997, 12, 1}, R"(" "," ","Ｃ","a",,,97/12/01)"},
      // Without a line end, "" has only its quote compared, and matches.
      {testing::Sjis(Organizer("0", kNoDate, kNoDate, "\"なし\"", kNoDate, "\"\"")), {2005, 1, 31},
       R"(" ","Y","Ｃ","a",,,05/01/31)"},
  };
  for (const auto& c : cases) {
    // Counts the calls for the run date. The three items of the file all lack a start, yet the
    // date must be asked for once, so that a run passing midnight cannot give its items different
    // dates.
    int asked = 0;
    ConvertOptions options{false, [&] {
                             ++asked;
                             return c.run_date;
                           }};
    testing::Run run = testing::RunConverter(ToDoOrganizerToZaurus,
                                             header + open + "\r\n" + open + "\r\n" + c.last_line,
                                             options);
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(asked, 1);
    // The output ends in \r\n, so the search starts before those two bytes and finds the line end
    // of the record before; the last record begins one byte after it.
    std::string last = run.output.substr(run.output.rfind('\n', run.output.size() - 3) + 1);
    EXPECT_EQ(testing::Utf8(last), c.out + "\r\n");
    // Every undated item of the run has the same date.
    std::string date = c.out.substr(c.out.size() - 8);
    EXPECT_EQ(testing::Utf8(run.output).find(",,," + date + "\r\n") != std::string::npos, true);
  }
}

TEST(ToDoTest, HeaderOnlyFilesAndTheRunDateIsNotTakenBeforeTheHeaderPasses) {
  for (const Converter* c : {&ToDoZaurusToOrganizer, &ToDoOrganizerToZaurus}) {
    testing::Run only = testing::RunConverter(*c, testing::InputHeaders(*c), Options(false));
    EXPECT_EQ(only.result, 0);
    EXPECT_EQ(only.output, testing::OutputHeaders(*c));
  }
  // A wrong header must end the run with -1 before the callable is reached, so the count stays 0.
  int asked = 0;
  ConvertOptions options{false, [&] {
                           ++asked;
                           return CalendarDate{1997, 3, 9};
                         }};
  EXPECT_EQ(testing::RunConverter(ToDoOrganizerToZaurus, "no header\r\n", options).result, -1);
  EXPECT_EQ(asked, 0);
}

// Zaurus items whose marks are " " or "Y", whose 重要度 is a word of the
// table and whose dates use / come back byte for byte; only 期限日 is lost,
// and only with PI-3000 on.
TEST(ToDoTest, ZaurusItemsComeBackByteForByte) {
  const char* priorities[] = {"\"緊急\"", "\"Ａ\"", "\"Ｂ\"", "\"Ｃ\""};
  std::string original = testing::InputHeaders(ToDoZaurusToOrganizer), without_due = original;
  // The differing moduli mix marks, priorities and empty dates. For i = 10 the item is secret, not
  // done, Ｂ, without an end date, and dated 70/11/11. Days stop at 28, so they exist in each
  // month, and the years run through all of 00 to 99.
  for (int i = 0; i < 300; ++i) {
    char d[9];
    std::snprintf(d, sizeof d, "%02d/%02d/%02d", (i * 7) % 100, 1 + i % 12, 1 + i % 28);
    std::string date = d;
    std::string head = std::string(i % 2 ? "\" \"" : "\"Y\"") + "," + (i % 3 ? "\" \"" : "\"Y\"") +
                       "," + priorities[i % 4] + ",\"項目" + std::to_string(i) + "\"," +
                       (i % 5 ? date : "") + ",";
    // Only the end and due dates are ever left out. An empty last date would come back as the run
    // date and break the comparison.
    std::string due = i % 7 ? date : "";
    original += testing::Sjis(head + due + "," + date) + "\r\n";
    without_due += testing::Sjis(head + "," + date) + "\r\n";
  }
  for (bool pi3000 : {false, true}) {
    testing::Run there = testing::RunConverter(ToDoZaurusToOrganizer, original);
    ASSERT_EQ(there.result, 0);
    // PI-3000 is set on the way back alone, as that is where the due date is dropped.
    testing::Run back = testing::RunConverter(ToDoOrganizerToZaurus, there.output, Options(pi3000));
    ASSERT_EQ(back.result, 0);
    EXPECT_EQ(back.output, pi3000 ? without_due : original) << pi3000;
  }
}

}  // namespace
}  // namespace miravel
