#include "convert/io/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace miravel
