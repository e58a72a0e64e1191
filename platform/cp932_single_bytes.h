// Five bytes that code page 932 decodes on their own as Windows does, and
// Python's cp932 codec after it, but that iconv's CP932 (and Wine's table)
// leaves out: 0x80 as U+0080, 0xA0 and 0xFD to 0xFF as U+F8F0 to U+F8F3.
// Every other byte that does not decode is U+FFFD. For the Envs.
#ifndef MIRAVEL_PLATFORM_CP932_SINGLE_BYTES_H_
#define MIRAVEL_PLATFORM_CP932_SINGLE_BYTES_H_

#include <string_view>

namespace miravel {

// The UTF-8 of a byte that did not decode as part of a character.
inline std::string_view Cp932SingleByte(unsigned char b) {
  switch (b) {
    case 0x80: return "\xC2\x80";
    case 0xA0: return "\xEF\xA3\xB0";
    case 0xFD: return "\xEF\xA3\xB1";
    case 0xFE: return "\xEF\xA3\xB2";
    case 0xFF: return "\xEF\xA3\xB3";
    default: return "\xEF\xBF\xBD";
  }
}

}  // namespace miravel

#endif  // MIRAVEL_PLATFORM_CP932_SINGLE_BYTES_H_
