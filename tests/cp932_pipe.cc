// Code page 932 on a pipe, for cp932_codec_test.py to hold against
// Python's codec. Each line of standard input is one sequence of bytes in
// hex; each line of output is the answer in hex:
//   cp932_pipe decode   Shift-JIS in, UTF-8 out
//   cp932_pipe encode   UTF-8 in, Shift-JIS and the count of 〓 for lacking characters out
//   cp932_pipe lead     one byte in, 1 for a lead byte, else 0
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "convert/cp932.h"

namespace {

int Nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool FromHex(std::string_view hex, std::string* bytes) {
  bytes->clear();
  if (hex.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int high = Nibble(hex[i]), low = Nibble(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    *bytes += static_cast<char>(high << 4 | low);
  }
  return true;
}

std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (char ch : bytes) {
    auto b = static_cast<unsigned char>(ch);
    hex += kDigits[b >> 4];
    hex += kDigits[b & 0xF];
  }
  return hex;
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view mode = argc == 2 ? argv[1] : "";
  if (mode != "decode" && mode != "encode" && mode != "lead") {
    std::fprintf(stderr, "usage: cp932_pipe decode|encode|lead\n");
    return 2;
  }
  std::string line, bytes;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!FromHex(line, &bytes)) {
      std::fprintf(stderr, "cp932_pipe: not lower-case hex: %s\n", line.c_str());
      return 2;
    }
    if (mode == "decode") {
      std::cout << ToHex(miravel::DecodeCp932(bytes)) << '\n';
    } else if (mode == "encode") {
      std::size_t unmapped = 0;
      std::string sjis = miravel::EncodeCp932(bytes, &unmapped);
      std::cout << ToHex(sjis) << ' ' << unmapped << '\n';
    } else {
      std::cout << (!bytes.empty() && miravel::IsCp932LeadByte(static_cast<unsigned char>(bytes[0]))) << '\n';
    }
  }
  std::cout.flush();
  return std::cout ? 0 : 1;
}
