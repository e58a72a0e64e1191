#include "convert/formats.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "convert/converters.h"
#include "convert/cp932.h"
#include "convert/sjis_literal.h"
#include "tests/test_util.h"

namespace miravel {
namespace {

std::string Utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// The compiler's Shift-JIS for the formats' texts is the code page's, for
// every character it knows.
TEST(FormatsTest, HeaderTextsAreEncodedAsTheCodePageDoes) {
  std::set<char32_t> known;
  for (const sjis_internal::Pair& p : sjis_internal::kTable) known.insert(p.code_point);
  for (char32_t c = 0x20; c < 0x7F; ++c) known.insert(c);
  for (char32_t c = 0xFF61; c <= 0xFF9F; ++c) known.insert(c);
  for (char32_t c = 0x3041; c <= 0x3093; ++c) known.insert(c);
  for (char32_t c = 0x30A1; c <= 0x30F6; ++c) known.insert(c);
  for (char32_t c = 0xFF21; c <= 0xFF3A; ++c) known.insert(c);
  for (char32_t c : known) {
    unsigned code = sjis_internal::Encode(c);
    std::string expected = code > 0xFF ? std::string{static_cast<char>(code >> 8), static_cast<char>(code)}
                                       : std::string(1, static_cast<char>(code));
    std::size_t unmapped = 0;
    EXPECT_EQ(EncodeCp932(Utf8Of(c), &unmapped), expected) << std::hex << static_cast<unsigned>(c);
    EXPECT_EQ(unmapped, 0u);
  }
}

// Each format's header line(s) open its example file, as the files of the
// link software and of Organizer 97 begin.
TEST(FormatsTest, EachFormatsFileBeginsWithItsHeaders) {
  std::set<const Format*> formats;
  for (const ConverterEntry& e : kConverters) formats.insert({e.converter->input, e.converter->output});
  for (const Format* format : formats) {
    std::string file = testing::ReadFile(std::string(MIRAVEL_SOURCE_DIR) + "/examples/" +
                                         std::string(format->key) + ".csv");
    std::string headers;
    for (std::size_t i = 0; i < format->header_count; ++i) headers += std::string(format->header[i]) + "\r\n";
    EXPECT_EQ(file.substr(0, headers.size()), headers) << format->key;
    EXPECT_EQ(DecodeCp932(headers).find("\uFFFD"), std::string::npos) << format->key;
  }
}

// Every conversion can be undone: its output format is the input of
// another converter of the same link software and data type, which
// writes its input format.
TEST(FormatsTest, EveryConverterHasItsWayBack) {
  for (const ConverterEntry& e : kConverters) {
    int back = 0;
    for (const ConverterEntry& other : kConverters) {
      back += other.link == e.link && other.data_type == e.data_type && other.direction != e.direction &&
              other.converter->input == e.converter->output && other.converter->output == e.converter->input;
    }
    EXPECT_EQ(back, 1) << e.converter->name;
  }
}

}  // namespace
}  // namespace miravel
