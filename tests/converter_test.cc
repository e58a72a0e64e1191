/*
 * Runs the converters inside the test process and checks what they return, how many records they
 * count and which bytes they write. Most tests pass text through helpers that supply the matching
 * headers; those about the state of files on disk call Convert with real paths. A result of 0
 * means the input was converted to its end, -1 that its header did not match, and -2 that a
 * malformed record stopped it, with the records before that one kept.
 */
#include "convert/converter.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "convert/converters.h"
#include "convert/io/file.h"
#include "convert/io/line_reader.h"
#include "tests/test_util.h"

namespace miravel {
namespace {

using testing::CrLf;
using testing::RunConverter;
using testing::Sjis;

// One rule explains all the rows: take the last byte off the line, and what is left must be a
// leading part of the header. A lone line end leaves nothing, which begins any header, while a
// kept CR leaves one byte more than the header has.
TEST(HeaderMatchesTest, ComparesAllButTheLastByteOfTheLine) {
  const std::string h = "\"S\",\"A\"";
  const struct {
    std::string line;
    bool matches;
  } cases[] = {
      {h + "\n", true},                // the header with its line end
      {h, true},                       // at the end of the input its last byte is not compared,
      {h + "x", true},                 // ...so one more byte there still passes
      {"\"S\",\n", true},              // a leading part of the header
      {"\n", true},                    // a lone line end
      {h + ",\"B\"\n", false},         // one more column
      {"\"T\",\"A\"\n", false},        // another header
      {h + "\r\n", false},             // a CR that text mode did not take
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HeaderMatches(c.line, h), c.matches) << c.line;
  }
}

const std::string kRecord = Sjis(R"(" "," ","会議",97/03/15,10:00:00,11:00:00,"0")");
// The same record after conversion: the two-digit year 97 becomes 1997, the date is joined to both
// times, and the text moves behind them.
const std::string kConverted =
    Sjis(R"(0,"","1997-03-15 10:00:00.000000000","1997-03-15 11:00:00.000000000","会議","","",0)");

TEST(ConvertTest, ResultCountAndOutputForEachOutcome) {
  const std::string in = testing::InputHeaders(ScheduleZaurusToOrganizer);
  const std::string out = testing::OutputHeaders(ScheduleZaurusToOrganizer);
  const std::string bad = Sjis(R"(" "," ","会議,議事録",97/03/15,10:00:00,11:00:00,"0")");
  // A header mismatch leaves the count untouched and writes nothing. A malformed record ends the
  // run, but the header and the records before it stay in the output; an empty line counts as
  // malformed too. After a lone line end has passed for the header, the real header line is
  // converted as a record, which gives the count of 1.
  const struct {
    const char* name;
    std::string input;
    int result;
    std::int64_t records;  // -7: left as it was
    std::string output;
  } cases[] = {
      {"header only", in, 0, 0, out},
      {"records", in + CrLf({kRecord, kRecord}), 0, 2, out + CrLf({kConverted, kConverted})},
      {"last record without line end", in + kRecord + "\r\n" + kRecord, 0, 2,
       out + CrLf({kConverted, kConverted})},
      {"LF line ends", in + kRecord + "\n", 0, 1, out + CrLf({kConverted})},
      {"empty file", "", -1, -7, ""},
      {"0x1A first", "\x1A" + in, -1, -7, ""},
      {"another file's header", CrLf({Sjis(R"("S","月日","記念日内容")")}), -1, -7, ""},
      {"header and one more column", in.substr(0, in.size() - 2) + ",\"x\"\r\n", -1, -7, ""},
      {"lone line end, then the header as a record", "\r\n" + in, 0, 1, ""},
      {"malformed first record", in + CrLf({bad, kRecord}), -2, 0, out},
      {"malformed after two", in + CrLf({kRecord, kRecord, bad}), -2, 2,
       out + CrLf({kConverted, kConverted})},
      {"trailing empty line", in + CrLf({kRecord, ""}), -2, 1, out + CrLf({kConverted})},
  };
  for (const auto& c : cases) {
    testing::Run run = RunConverter(ScheduleZaurusToOrganizer, c.input);
    EXPECT_EQ(run.result, c.result) << c.name;
    EXPECT_EQ(run.records, c.records) << c.name;
    // An empty expected output is compared only after a header mismatch, where nothing may be
    // written. In the lone line end case it means that the output is not checked.
    if (!c.output.empty() || c.result == -1) {
      EXPECT_EQ(run.output, c.output) << c.name;
    }
  }
}

TEST(ConvertTest, LongRecordsConvertWholeUpToTheLimit) {
  const std::string in = testing::InputHeaders(ScheduleZaurusToOrganizer);
  for (std::size_t text : {300u, 10000u, 1000000u}) {
    // Two bytes more than the text, for the quotes that replace the first and last x.
    std::string body(text + 2, 'x');
    body.front() = body.back() = '"';
    std::string record = "\" \",\" \"," + body + ",97/03/15,10:00:00,11:00:00,\"0\"";
    testing::Run run = RunConverter(ScheduleZaurusToOrganizer, in + CrLf({record}));
    EXPECT_EQ(run.result, 0) << text;
    EXPECT_NE(run.output.find(body + ",\"\",\"\",0\r\n"), std::string::npos) << text;
  }
  // Over the limit the line is malformed, even with the right commas.
  std::string huge = "\" \",\" \",\"" + std::string(LineReader::kMaxLine, 'x') +
                     "\",97/03/15,10:00:00,11:00:00,\"0\"";
  // The count of 1 shows that the record before the long line was converted and the good one after
  // it was not reached.
  testing::Run run = RunConverter(ScheduleZaurusToOrganizer, in + CrLf({kRecord, huge, kRecord}));
  EXPECT_EQ(run.result, -2);
  EXPECT_EQ(run.records, 1);
}

// A text longer than the room a line is built in, past the output's
// buffer and several times over, comes out where a short one does.
TEST(ConvertTest, LongTextsComeOutWhereShortOnesDo) {
  const struct {
    const Converter& converter;
    const char* record;  // the text is @@
  } cases[] = {
      {ScheduleZaurusToOrganizer, R"(" "," ","@@",97/03/15,10:00:00,11:30:00,"0")"},
      {ScheduleOrganizerToZaurus,
       R"(0,"","1997-05-10 09:00:00.000000000","1997-05-10 12:00:00.000000000","@@","","",0)"},
      {ScheduleZdtranToOrganizer, R"("D"," ","199706011000  ","199706011130  ",," ","@@")"},
      {ScheduleOrganizerToZdtran,
       R"(0,"","1997-05-10 09:00:00.000000000","1997-05-10 12:00:00.000000000","@@","","",0)"},
      {AnniversaryZaurusToOrganizer, R"(" ",04/05/03,"@@")"},
      {AnniversaryOrganizerToZaurus, R"(0,"","1900-11-03 00:00:00.000000000","@@","","",1,)"},
      {ToDoZaurusToOrganizer, R"(" ","Y","Ａ","@@",97/03/20,97/03/25,97/03/14)"},
      {ToDoOrganizerToZaurus,
       R"(0,"","1997-04-01 00:00:00.000000000","1997-04-10 00:00:00.000000000","@@","","","優先順位 2","0002-02-02 02:02:02.000000000",)"},
  };
  // The date is fixed, so no output can depend on the day the test runs.
  const ConvertOptions options{false, [] { return CalendarDate{1997, 3, 9}; }};
  for (const auto& c : cases) {
    const std::string record = c.record, short_output = testing::ConvertRecord(c.converter, record, options);
    // The mark must come through the conversion unchanged, because the expected long output is the
    // short one with the mark replaced. Without it, find would return npos and the replace below
    // would throw.
    ASSERT_NE(short_output.find("@@"), std::string::npos) << c.converter.name;
    // The sizes lie just under 16 KiB, above it, above 64 KiB and far beyond.
    for (std::size_t size : {16u * 1024 - 300, 20000u, 70000u, 300000u}) {
      std::string text(size, 'x'), input = record, expected = short_output;
      // A single y in the middle makes a shifted or repeated piece visible, which a text of
      // nothing but x would hide.
      text[size / 2] = 'y';
      input.replace(input.find("@@"), 2, text);
      expected.replace(expected.find("@@"), 2, text);
      EXPECT_EQ(testing::ConvertRecord(c.converter, input, options), expected) << c.converter.name << " " << size;
    }
  }
}

// An existing output is cut only once there is something to write in its
// place: after a header mismatch it is as it was.
TEST(ConvertTest, ExistingOutputIsReplacedOnlyByAConversion) {
  testing::TempDir dir;
  const std::string old = "old contents, longer than what replaces them\r\n";
  testing::WriteFile(dir / "out.csv", old);
  testing::WriteFile(dir / "in.csv", "nothing like a header\r\n");
  // An arbitrary start value: finding 5 again after the mismatch shows that the count was not
  // written.
  std::int64_t records = 5;
  EXPECT_EQ(Convert(ScheduleZaurusToOrganizer, DefaultEnv(), dir / "in.csv", dir / "out.csv", {}, records).result,
            ConvertResult::kHeaderMismatch);
  EXPECT_EQ(testing::ReadFile(dir / "out.csv"), old);
  EXPECT_EQ(records, 5);
  // A header without records is a full conversion, so the output is replaced by its headers alone
  // and nothing of the old text may remain.
  testing::WriteFile(dir / "in.csv", testing::InputHeaders(ScheduleZaurusToOrganizer));
  EXPECT_EQ(Convert(ScheduleZaurusToOrganizer, DefaultEnv(), dir / "in.csv", dir / "out.csv", {}, records).result,
            ConvertResult::kConverted);
  EXPECT_EQ(testing::ReadFile(dir / "out.csv"), testing::OutputHeaders(ScheduleZaurusToOrganizer));
}

TEST(ConvertTest, FileFailuresEndTheRunNamingTheFile) {
  testing::TempDir dir;
  const std::string good = testing::InputHeaders(ScheduleZaurusToOrganizer) + CrLf({kRecord});
  testing::WriteFile(dir / "in.csv", good);
  // The second input is a directory. POSIX can open one for reading, yet it has to be reported as
  // an open failure like a missing file. In the third row the input is good, and the path reported
  // is the output's.
  const struct {
    std::string input, output;
    Status::Op op;
    std::string path;
  } cases[] = {
      {dir / "missing.csv", dir / "out.csv", Status::Op::kOpen, dir / "missing.csv"},
      {dir.path().string(), dir / "out.csv", Status::Op::kOpen, dir.path().string()},
      {dir / "in.csv", dir / "no/such/folder.csv", Status::Op::kOpen, dir / "no/such/folder.csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Each case starts without an output, so one that exists afterwards was made by that run.
    std::filesystem::remove(dir / "out.csv");
    std::int64_t records = 0;
    ConvertEnd end = Convert(ScheduleZaurusToOrganizer, DefaultEnv(), c.input, c.output, {}, records);
    EXPECT_EQ(end.status.kind(), Status::Kind::kFailed);
    EXPECT_EQ(end.status.op(), c.op);
    EXPECT_EQ(end.status.path(), c.path);
    EXPECT_FALSE(end.status.reason().empty());
    // An input that does not open leaves the output unmade.
    if (c.path == c.input) {
      EXPECT_FALSE(std::filesystem::exists(c.output));
    }
  }
  // No failure, on either side, may change the input.
  EXPECT_EQ(testing::ReadFile(dir / "in.csv"), good);
}

}  // namespace
}  // namespace miravel
