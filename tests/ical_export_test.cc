// The export writes its calendar itself: held byte for byte to the same
// export made by libical (libical_export.h), over every example, every
// input of the converters' fuzz corpus and records made to reach every
// property, escape and fold, in floating times and in two zones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "convert/converters.h"
#include "convert/marks.h"
#include "ical/export.h"
#include "tests/libical_export.h"
#include "tests/test_util.h"

namespace miravel {
namespace {

using testing::Sjis;

const char* const kZones[] = {"", "Asia/Tokyo", "America/Los_Angeles", "UTC"};

bool Is(const Format& format, const Format& other) { return format.key == other.key; }

// One converter for each input format: the export reads only that.
std::vector<const Converter*> InputFormats() {
  std::vector<const Converter*> formats;
  for (const ConverterEntry& e : kConverters) {
    bool seen = false;
    for (const Converter* c : formats) seen = seen || Is(*c->input, *e.converter->input);
    if (!seen) formats.push_back(e.converter);
  }
  return formats;
}

struct Exported {
  ConvertEnd end;
  std::int64_t records;
  std::string text;
};

using ExportFunction = decltype(&ExportCalendar);

Exported Run(ExportFunction run, const Converter& converter, const testing::TempDir& dir, const char* zone,
             CalendarDate run_date) {
  testing::TestEnv env;
  ConvertOptions options;
  options.run_date = [run_date] { return run_date; };
  options.calendar.time_zone = zone;
  InputFile input(env, dir / "in.csv");
  OutputFile output(env, dir / "out.ics");
  Exported e{{}, -1, {}};
  e.end = run(converter, input, &output, options, e.records);
  e.text = testing::ReadFile(dir / "out.ics");
  return e;
}

// Exports `input` both ways and expects the same bytes, result and count.
void ExpectSameExport(const Converter& converter, const std::string& input, const std::string& what,
                      CalendarDate run_date = {2026, 12, 20}) {
  testing::TempDir dir;
  testing::WriteFile(dir / "in.csv", input);
  for (const char* zone : kZones) {
    SCOPED_TRACE(what + " " + std::string(converter.input->key) + " in " + (*zone ? zone : "floating times"));
    Exported direct = Run(ExportCalendar, converter, dir, zone, run_date);
    Exported reference = Run(testing::LibicalExport, converter, dir, zone, run_date);
    ASSERT_EQ(direct.end.result, reference.end.result);
    ASSERT_EQ(direct.end.status.reason(), reference.end.status.reason());
    ASSERT_EQ(direct.records, reference.records);
    if (direct.text == reference.text) continue;
    const auto at = static_cast<std::size_t>(
        std::mismatch(direct.text.begin(), direct.text.end(), reference.text.begin(), reference.text.end()).first -
        direct.text.begin());
    const std::size_t line = at == 0 ? 0 : direct.text.rfind('\n', at - 1) + 1;  // npos + 1: the first line
    ADD_FAILURE() << "the export differs at byte " << at << ":\n"
                  << direct.text.substr(line, at - line + 160) << "\nlibical:\n"
                  << reference.text.substr(line, at - line + 160);
  }
}

TEST(IcalExportEqualityTest, EveryExampleAsLibicalWritesIt) {
  for (const Converter* converter : InputFormats()) {
    const std::string example =
        std::string(MIRAVEL_SOURCE_DIR) + "/examples/" + std::string(converter->input->key) + ".csv";
    for (CalendarDate run_date : {CalendarDate{2026, 12, 20}, CalendarDate{1997, 3, 9}, CalendarDate{2026, 7, 1}}) {
      ExpectSameExport(*converter, testing::ReadFile(example), "example", run_date);
    }
  }
}

// The first byte of each input chooses the converter, the rest is the file.
TEST(IcalExportEqualityTest, EveryInputOfTheFuzzCorpusAsLibicalWritesIt) {
  for (const auto& file :
       std::filesystem::directory_iterator(std::string(MIRAVEL_SOURCE_DIR) + "/fuzz/corpus/converter")) {
    std::string bytes = testing::ReadFile(file.path());
    if (bytes.empty()) continue;
    const Converter& converter = *kConverters[static_cast<unsigned char>(bytes[0]) % kConverters.size()].converter;
    ExpectSameExport(converter, bytes.substr(1), file.path().filename().string());
  }
}

// Records of every format, with texts of every kind of byte a field can
// hold (no comma, no LF) at every length around the folds, and dates and
// times all over the years each format holds.
class Records {
 public:
  // `flawed`: now and then a date or time that a calendar does not have.
  Records(std::uint64_t seed, bool flawed) : random_(seed), flawed_(flawed) {}

  std::string Of(const Format& format) {
    const std::string t = Text(), secret = Pick({" ", "Y", "*"});
    const std::string zaurus_day = ZaurusDate();
    if (Is(format, kZaurusScheduleFormat)) {
      return "\"" + secret + "\",\" \"," + t + "," + zaurus_day + "," + Clock() + "," + Clock() + ",\"0\"";
    }
    if (Is(format, kOrganizerScheduleFormat)) {
      return Pick({"0", "1", "2"}) + "," + Text() + "," + Stamp() + "," + Stamp() + "," + t + ",\"\",\"\",0";
    }
    if (Is(format, kZdtranScheduleFormat)) {
      return "\"D\",\"" + secret + "\"," + Zdtran() + "," + Zdtran() + ",,\" \"," + t;
    }
    if (Is(format, kZaurusAnniversaryFormat)) {
      return "\"" + secret + "\",04" + zaurus_day.substr(2) + "," + t;
    }
    if (Is(format, kOrganizerAnniversaryFormat)) {
      return Pick({"0", "1"}) + "," + Text() + "," + Stamp() + "," + t + ",\"\",\"\"," + Pick({"0", "1", ""}) + ",";
    }
    const int row = Number(0, kPriorityRows);  // one past the table: no key
    if (Is(format, kZaurusActionListFormat)) {
      const std::string priority = row < kPriorityRows ? std::string(ZaurusPriority(row)) : "\"z\"";
      return "\"" + secret + "\",\"" + Pick({"Y", " "}) + "\"," + priority + "," + t + "," + Maybe(zaurus_day) +
             "," + Maybe(ZaurusDate()) + "," + Maybe(ZaurusDate());
    }
    const std::string priority = row < kPriorityRows ? std::string(OrganizerPriority(row)) : "\"\"";
    return Pick({"0", "1"}) + "," + Text() + "," + TaskStamp() + "," + TaskStamp() + "," + t + ",\"\",\"\"," +
           priority + "," + TaskStamp() + "," + (Number(0, 2) ? std::string(OrganizerDoneWord()) : "");
  }

 private:
  int Number(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }
  std::string Pick(std::initializer_list<const char*> choices) {
    return *(choices.begin() + Number(0, static_cast<int>(choices.size()) - 1));
  }
  std::string Two(int n) { return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)}; }
  std::string Maybe(const std::string& date) { return Number(0, 3) == 0 ? "" : date; }

  bool Flaw() { return flawed_ && Number(0, 150) == 0; }
  std::string Day(int year, int* month) {
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    *month = Number(1, 12);
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int last = *month == 2 && !leap ? 28 : kDays[*month - 1];
    if (Flaw()) ++last;
    return Two(Number(1, last));
  }
  int Year() { return Pick({"low", "mid", "high"}) == "mid" ? Number(1969, 2068) : Number(1, 9999); }
  // libical works out a zone's offset past 2582 anew for each date, in
  // milliseconds: a task's dates lie there only now and then.
  int TaskYear() { return Number(0, 50) == 0 ? Number(1, 9999) : Number(1900, 2100); }
  std::string ZaurusDate() {
    const int yy = Number(0, 99);
    int month;
    const std::string day = Day(yy >= 69 ? 1900 + yy : 2000 + yy, &month);
    return Two(yy) + "/" + Two(month) + "/" + day;
  }
  // Now and then a day's first or last second, which make whole days.
  std::string Clock() {
    switch (Number(0, 7)) {
      case 0: return "00:00:00";
      case 1: return "23:59:59";
      default: return Two(Number(0, Flaw() ? 24 : 23)) + ":" + Two(Number(0, 59)) + ":" + Two(Number(0, 59));
    }
  }
  std::string Stamp(bool task = false) {
    const int year = task ? TaskYear() : Year();
    int month;
    const std::string day = Day(year, &month);
    char y[8];
    std::snprintf(y, sizeof y, "%04d", year);
    return "\"" + std::string(y) + "-" + Two(month) + "-" + day + " " + Clock() + ".000000000\"";
  }
  std::string TaskStamp() { return Number(0, 3) == 0 ? std::string(kOrganizerNoDate) : Stamp(true); }
  std::string Zdtran() {
    const std::string s = Stamp();  // "YYYY-MM-DD hh:mm:ss...
    return "\"" + s.substr(1, 4) + s.substr(6, 2) + s.substr(9, 2) + s.substr(12, 2) + s.substr(15, 2) + "  \"";
  }

  // A text field: quoted, mostly, of pieces of every kind. Now and then a
  // run of one piece, long enough to reach a fold at any place.
  std::string Text() {
    static const char* const kPieces[] = {
        "a", "Z", "7", " ", ";", ":", "\\", "\"\"", "\"", "\t", "\x01", "\x1b", "\r", "\x7f", "\x82\xa0", "\x93\xfa",
        "\x83\x5c", "\x81\x40", "\x87\x40", "\xed\x40", "\xfa\x40", "\xf0\x40", "\xb1", "\xdf", "\x80", "\xa0",
        "\xfd", "\xfe", "\xff", "\x81\x7f", "\x85\x40", "\x81",
    };
    constexpr int kLast = static_cast<int>(std::size(kPieces)) - 1;
    std::string text;
    if (Number(0, 3) == 0) {
      const std::string piece = kPieces[Number(0, kLast)];
      for (int n = Number(20, 160); n > 0; --n) text += Number(0, 15) == 0 ? kPieces[Number(0, kLast)] : piece;
    } else {
      for (int n = Number(0, 60); n > 0; --n) text += kPieces[Number(0, kLast)];
    }
    switch (Number(0, 9)) {
      case 0: return text;
      case 1: return "\"" + text;
      default: return "\"" + text + "\"";
    }
  }

  std::mt19937_64 random_;
  bool flawed_;
};

// MIRAVEL_EQUALITY_RECORDS asks for more records of each format, by hand.
TEST(IcalExportEqualityTest, RecordsMadeToReachEveryPropertyAsLibicalWritesThem) {
  const char* asked = std::getenv("MIRAVEL_EQUALITY_RECORDS");
  const int records = asked != nullptr ? std::atoi(asked) : 3000;
  std::uint64_t seed = 0;
  for (const Converter* converter : InputFormats()) {
    Records made(++seed, false);
    std::vector<std::string> lines;
    for (int i = 0; i < records; ++i) {
      lines.push_back(made.Of(*converter->input));
      // Copies of a record earlier in the file, for their UIDs.
      if (i % 50 == 0 && i > 0) lines.push_back(lines[static_cast<std::size_t>(i) / 2]);
    }
    ExpectSameExport(*converter, testing::InputHeaders(*converter) + testing::CrLf(lines), "records made");
    // A date or time that a calendar does not have stops both at once.
    Records flawed(seed, true);
    for (int file = 0; file < 10; ++file) {
      lines.clear();
      for (int i = 0; i < 100; ++i) lines.push_back(flawed.Of(*converter->input));
      ExpectSameExport(*converter, testing::InputHeaders(*converter) + testing::CrLf(lines), "records with flaws");
    }
  }
}

// Entries that cover whole days as each format keeps them, the last of
// them at the end of 9999, each before one that does not.
TEST(IcalExportEqualityTest, WholeDaysAsLibicalWritesThem) {
  const struct {
    const Converter& converter;
    std::vector<std::string> records;
  } cases[] = {
      {ScheduleZaurusToOrganizer,
       {R"(" "," ","a",97/03/15,00:00:00,23:59:59,"0")", R"(" "," ","b",97/03/15,00:00:00,23:59:58,"0")",
        R"(" "," ","c",97/03/15,00:00:01,23:59:59,"0")"}},
      {ScheduleZdtranToOrganizer,
       {R"("D"," ","199703150000  ","199703172359  ",," ","a")",
        R"("D"," ","199703150000  ","199703172358  ",," ","b")",
        R"("D"," ","999912310000  ","999912312359  ",," ","c")",
        R"("D"," ","999912300000  ","999912302359  ",," ","d")"}},
      {ScheduleOrganizerToZaurus,
       {R"(0,"","1997-03-15 00:00:00.000000000","1997-03-18 00:00:00.000000000","a","","",0)",
        R"(0,"","1997-03-15 00:00:00.000000000","1997-03-18 00:00:01.000000000","b","","",0)",
        R"(0,"","9999-12-30 00:00:00.000000000","9999-12-31 00:00:00.000000000","c","","",0)"}},
  };
  for (const auto& c : cases) {
    ExpectSameExport(c.converter, testing::InputHeaders(c.converter) + testing::CrLf(c.records), "whole days");
  }
}

// The lengths at which a text's line folds, with a ; : or space to break
// after or none, in ASCII and in characters of two and three bytes.
TEST(IcalExportEqualityTest, TextsAtEveryLengthAroundAFoldAsLibicalWritesThem) {
  std::string input = testing::InputHeaders(ScheduleZaurusToOrganizer);
  for (const char* piece : {"x", "\xb1", "\x82\xa0", "x;", "x ", "\\", ":x"}) {
    for (int n = 60; n <= 160; ++n) {
      std::string text;
      while (static_cast<int>(text.size()) < n) text += piece;
      input += "\" \",\" \",\"" + text + "\",97/03/15,10:00:00,11:00:00,\"0\"\r\n";
    }
  }
  ExpectSameExport(ScheduleZaurusToOrganizer, input, "texts around a fold");
}

}  // namespace
}  // namespace miravel
