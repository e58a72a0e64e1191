// What the platform's Env gives on every platform alike.
#include "platform/env.h"

#include <gtest/gtest.h>

namespace miravel {
namespace {

// Code page 932 as Windows decodes it, Python's cp932 codec alike; what
// does not decode is U+FFFD, one for each byte given up.
TEST(EnvTest, DecodesCodePage932AsWindowsDoes) {
  const struct {
    std::string sjis, utf8;
  } cases[] = {
      {"\x89\xEF\x8B\x63", "会議"},
      {"\xB6\xC3\xBA\xDE\xD8", "ｶﾃｺﾞﾘ"},
      {"\x82\x60\x81\x60", "Ａ～"},
      {"a\\b~", "a\\b~"},
      {"\x81 x", "\xEF\xBF\xBD x"},       // a lead byte and no trail byte
      {"ok\x82", "ok\xEF\xBF\xBD"},        // a lead byte at the end
      {"\x85\x40", "\xEF\xBF\xBD@"},       // a pair with no character
      {"\x80\xA0\xFD\xFE\xFF", "\xC2\x80\xEF\xA3\xB0\xEF\xA3\xB1\xEF\xA3\xB2\xEF\xA3\xB3"},
  };
  for (const auto& c : cases) EXPECT_EQ(DefaultEnv().DecodeCp932(c.sjis), c.utf8) << c.sjis;
}

}  // namespace
}  // namespace miravel
