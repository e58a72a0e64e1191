#include "convert/io/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "convert/fields.h"
#include "tests/test_util.h"

namespace miravel {
namespace {

std::vector<std::string> ReadAll(const std::string& bytes, std::vector<bool>* too_long = nullptr) {
  testing::TempDir dir;
  testing::WriteFile(dir / "in", bytes);
  InputFile file(DefaultEnv(), dir / "in");
  LineReader reader(file);
  std::vector<std::string> lines;
  Line line;
  while (reader.Next(&line)) {
    lines.emplace_back(line.text);
    if (too_long) too_long->push_back(line.too_long);
    EXPECT_EQ(reader.line_number(), lines.size());
  }
  return lines;
}

TEST(LineReaderTest, ReadsAsTextMode) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"empty file", "", {}},
      {"CR LF arrives as LF", "a\r\nb\r\n", {"a\n", "b\n"}},
      {"lone LF ends a line", "a\nb\n", {"a\n", "b\n"}},
      {"lone CR is a byte", "a\rb\r\n\r", {"a\rb\n", "\r"}},
      {"CR CR LF keeps one CR", "a\r\r\n", {"a\r\n"}},
      {"last line without line end", "a\r\nbc", {"a\n", "bc"}},
      {"empty lines", "\r\n\n", {"\n", "\n"}},
      {"0x1A ends the input", "a\r\nb\x1A\r\nc\r\n", {"a\n", "b"}},
      {"0x1A first", "\x1A" "a\r\n", {}},
      {"NUL is a byte", std::string("a\0b\n", 4), {std::string("a\0b\n", 4)}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadAll(c.bytes), c.lines) << c.name;
}

TEST(LineReaderTest, LongLinesComeWholeAcrossReads) {
  std::string a(300, 'a'), b(10000, 'b'), c(LineReader::kMaxLine, 'c');
  std::string bytes;
  for (int i = 0; i < 50; ++i) bytes += a + "\r\n" + b + "\r\n";
  bytes += c + "\r\n" + "end";
  std::vector<bool> too_long;
  auto lines = ReadAll(bytes, &too_long);
  ASSERT_EQ(lines.size(), 102u);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(lines[2 * i], a + "\n");
    EXPECT_EQ(lines[2 * i + 1], b + "\n");
  }
  EXPECT_EQ(lines[100], c + "\n");
  EXPECT_FALSE(too_long[100]);
  EXPECT_EQ(lines[101], "end");
}

TEST(LineReaderTest, LineOverTheLimitIsMarkedAndPassedOver) {
  for (std::size_t extra : {std::size_t{1}, std::size_t{3} << 20}) {
    std::string huge(LineReader::kMaxLine + extra, 'x');
    for (const std::string& tail : {std::string("\r\nnext\r\n"), std::string()}) {
      std::vector<bool> too_long;
      auto lines = ReadAll("first\n" + huge + tail, &too_long);
      ASSERT_GE(lines.size(), 2u);
      EXPECT_TRUE(too_long[1]);
      EXPECT_EQ(lines[1].size(), LineReader::kMaxLine);
      if (!tail.empty()) {
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[2], "next\n");
        EXPECT_FALSE(too_long[2]);
      } else {
        EXPECT_EQ(lines.size(), 2u);
      }
    }
  }
}

// Bytes in which commas, line ends, CRs and 0x1A are common, as they are
// where the vector passes could go wrong: at a vector's or a chunk's edge.
std::string SeparatorSoup(std::size_t size, unsigned seed) {
  static constexpr char kBytes[] = {',', '\n', '\r', 0x1A, 'a', '\0', '\x82', '\xff'};
  std::mt19937 random(seed);
  std::string bytes(size, ' ');
  for (char& b : bytes) b = kBytes[random() % sizeof kBytes];
  return bytes;
}

TEST(SeparatorsTest, EveryUnitMarksAsTheBytesDo) {
  constexpr std::size_t kChunks = 64;
  std::string bytes = SeparatorSoup(kChunks * kChunk, 1);
  std::vector<ChunkMarks> by_byte(kChunks);
  bool eof = MarkSeparatorsByByte(bytes.data(), kChunks, by_byte.data());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const ChunkMarks& m = by_byte[i / kChunk];
    ASSERT_EQ((m.lf >> i % kChunk) & 1, bytes[i] == '\n') << i;
    ASSERT_EQ((m.comma >> i % kChunk) & 1, bytes[i] == ',') << i;
  }
  std::vector<std::string> units = SeparatorUnits();
  ASSERT_FALSE(units.empty());
  for (std::size_t u = 0; u < units.size(); ++u) {
    // Every chunk count from one up, so that an end of the pass falls on
    // each chunk; one 0x1A alone, at the end, must be seen too.
    for (std::size_t n = 1; n <= kChunks; n += 7) {
      std::string clean(bytes.begin(), bytes.begin() + static_cast<long>(n * kChunk));
      std::replace(clean.begin(), clean.end(), '\x1A', 'b');
      for (bool last_is_eof : {false, true}) {
        if (last_is_eof) clean.back() = 0x1A;
        std::vector<ChunkMarks> want(n), got(n);
        bool want_eof = MarkSeparatorsByByte(clean.data(), n, want.data());
        EXPECT_EQ(MarkSeparatorsOn(u, clean.data(), n, got.data()), want_eof) << units[u];
        EXPECT_EQ(want_eof, last_is_eof);
        for (std::size_t c = 0; c < n; ++c) {
          ASSERT_EQ(got[c].lf, want[c].lf) << units[u] << " chunk " << c;
          ASSERT_EQ(got[c].comma, want[c].comma) << units[u] << " chunk " << c;
        }
      }
    }
    std::vector<ChunkMarks> got(kChunks);
    EXPECT_EQ(MarkSeparatorsOn(u, bytes.data(), kChunks, got.data()), eof) << units[u];
  }
}

// A record split from the reader's marks is the record split from its
// text, at every place a line can start in a chunk and across reads.
TEST(SeparatorsTest, RecordsFromMarksAreRecordsFromText) {
  std::string bytes = SeparatorSoup(20000, 2);
  std::replace(bytes.begin(), bytes.end(), '\x1A', 'b');
  testing::TempDir dir;
  testing::WriteFile(dir / "in", bytes);
  InputFile file(DefaultEnv(), dir / "in");
  LineReader reader(file, {300, 97});
  Line line;
  int lines = 0, split = 0;
  while (reader.Next(&line)) {
    ++lines;
    int commas = static_cast<int>(std::count(line.text.begin(), line.text.end(), ','));
    ASSERT_EQ(line.CommaCount(), commas) << lines;
    for (int n : {commas - 1, commas, commas + 1}) {
      if (n < 0 || n >= Record::kMaxFields) continue;
      Record from_marks, from_text;
      bool ok = from_marks.Split(line, n);
      ASSERT_EQ(ok, from_text.Split(line.text, n)) << lines;
      if (!ok) continue;
      ++split;
      EXPECT_EQ(from_marks.line(), from_text.line());
      for (int f = 1; f <= n + 1; ++f) ASSERT_EQ(from_marks.field(f), from_text.field(f)) << lines;
    }
  }
  EXPECT_GT(lines, 1000);
  EXPECT_GT(split, 100);
}

// The fields of a record, each a string.
std::vector<std::string> FieldsOf(const Record& record, int commas) {
  std::vector<std::string> fields;
  for (int f = 1; f <= commas + 1; ++f) fields.emplace_back(record.field(f));
  return fields;
}

// Lines passed over by their commas, counted or split, are the very lines
// Next() would have given with that many commas, within the limit, split
// as Split() splits them; what comes by Next() comes as ever: across
// reads, long lines, CR LF and a 0x1A mark.
TEST(LineReaderTest, PassesOverTheLinesWithTheCommasAsked) {
  for (unsigned seed : {3u, 4u, 5u}) {
    std::string bytes = SeparatorSoup(20000, seed);
    std::replace(bytes.begin(), bytes.end(), '\x1A', 'b');
    if (seed == 5) bytes[15000] = '\x1A';
    // Lines with no comma: far over the limit of 300, just over it, and
    // over it only by its CR.
    for (auto [at, size] : {std::pair{5000, 1000}, {7000, 301}, {9000, 300}}) {
      bytes.insert(at, "\n" + std::string(size, 'a') + "\r\n");
    }
    // A line of nothing but commas, chunk after chunk of them.
    bytes.insert(11000, "\n" + std::string(250, ',') + "\n");
    // Lines of nine commas, the most a record holds, at every place in a
    // chunk, with a CR LF at every other.
    std::string nine = "\n";
    for (std::size_t i = 0; i < 80; ++i) {
      nine += std::string(i % 5, 'n') + "a,b,c,d,e,f,g,h,i,j" + (i % 2 ? "\r\n" : "\n");
      // Among them, lines far over the limit, just over it (ended by an LF
      // and by a CR LF) and over it only by their CR.
      if (i == 60) {
        for (auto [size, end] :
             {std::pair<std::size_t, const char*>{1000, "\n"}, {301, "\n"}, {301, "\r\n"}, {300, "\r\n"}}) {
          nine += std::string(size - 19, 'n') + "a,b,c,d,e,f,g,h,i,j" + end;
        }
      }
    }
    bytes.insert(13000, nine);
    for (auto [commas, read_size] :
         {std::pair<int, std::size_t>{0, 97}, {1, 97}, {2, 97}, {9, 97}, {0, 4096}, {1, 4096}, {9, 4096}}) {
      // Split on the widest unit this processor has, and on none.
      for (auto [split, widest_unit] : {std::pair{false, true}, {true, true}, {true, false}}) {
        SCOPED_TRACE(::testing::Message()
                     << "seed " << seed << ", " << commas << " commas, reads of " << read_size
                     << (split ? ", split" : ", counted") << (widest_unit ? "" : " on no vector unit"));
        testing::TempDir dir;
        // Each reader its own file: an input is locked while it is read.
        testing::WriteFile(dir / "a", bytes);
        testing::WriteFile(dir / "b", bytes);
        InputFile all_file(DefaultEnv(), dir / "a"), passing_file(DefaultEnv(), dir / "b");
        LineReader all(all_file, {300, read_size}), passing(passing_file, {300, read_size, widest_unit});
        Line expected, line;
        Record record, expected_record;
        std::vector<std::vector<std::string>> records;
        std::uint64_t passed_over = 0;
        for (;;) {
          records.clear();
          std::uint64_t passed =
              split ? passing.PassRecords(commas, record,
                                          [&](const Record& r) { records.push_back(FieldsOf(r, commas)); })
                    : passing.PassLinesWithCommas(commas);
          ASSERT_EQ(records.size(), split ? passed : 0);
          passed_over += passed;
          for (std::uint64_t i = 0; i < passed; ++i) {
            ASSERT_TRUE(all.Next(&expected));
            ASSERT_FALSE(expected.too_long);
            ASSERT_TRUE(expected_record.Split(expected.text, commas)) << expected.text;
            if (split) {
              ASSERT_EQ(records[i], FieldsOf(expected_record, commas));
            }
          }
          ASSERT_EQ(passing.line_number(), all.line_number());
          bool more = passing.Next(&line);
          ASSERT_EQ(more, all.Next(&expected));
          if (!more) break;
          ASSERT_EQ(line.text, expected.text);
          ASSERT_EQ(line.too_long, expected.too_long);
          ASSERT_EQ(passing.line_number(), all.line_number());
        }
        // Of the nine-comma lines, all but those a read ends in.
        EXPECT_GT(passed_over, commas == 9 ? 40 : all.line_number() / 10);
        auto mark = passing.MarkThatEnded(), expected_mark = all.MarkThatEnded();
        ASSERT_EQ(mark.has_value(), expected_mark.has_value());
        if (mark) {
          EXPECT_EQ(mark->line, expected_mark->line);
          EXPECT_EQ(mark->bytes_after, expected_mark->bytes_after);
        }
      }
    }
  }
}

}  // namespace
}  // namespace miravel
