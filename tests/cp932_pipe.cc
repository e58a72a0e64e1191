// Code page 932 on a pipe, for cp932_codec_test.py to hold against
// Python's codec. Each line of standard input asks one question, a word and
// bytes in hex; each line of output answers one, in hex:
//   decode HEX   Shift-JIS in, UTF-8 out
//   encode HEX   UTF-8 in, Shift-JIS and the count of 〓 for lacking characters out
//   lead HEX     one byte in, 1 for a lead byte, else 0
// All in one run, as each start of the program costs seconds under Wine.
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
  if (argc > 1) {
    const bool help = argc == 2 && std::string_view(argv[1]) == "--help";
    std::fputs("usage: cp932_pipe < QUESTIONS\n"
               "Answers each line of standard input, in hex: decode HEX (Shift-JIS to UTF-8),\n"
               "encode HEX (UTF-8 to Shift-JIS and the count of lacking characters), lead HEX.\n",
               help ? stdout : stderr);
    return help ? 0 : 64;
  }
  std::string line, bytes;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t space = line.find(' ');
    std::string_view mode = std::string_view(line).substr(0, space);
    if (space == std::string::npos || !FromHex(std::string_view(line).substr(space + 1), &bytes)) {
      std::fprintf(stderr, "cp932_pipe: not a word and lower-case hex: %s\n", line.c_str());
      return 2;
    }
    if (mode == "decode") {
      std::cout << ToHex(miravel::DecodeCp932(bytes)) << '\n';
    } else if (mode == "encode") {
      std::size_t unmapped = 0;
      std::string sjis = miravel::EncodeCp932(bytes, &unmapped);
      std::cout << ToHex(sjis) << ' ' << unmapped << '\n';
    } else if (mode == "lead" && bytes.size() == 1) {
      std::cout << miravel::IsCp932LeadByte(static_cast<unsigned char>(bytes[0])) << '\n';
    } else {
      std::fprintf(stderr, "cp932_pipe: no such question: %s\n", line.c_str());
      return 2;
    }
  }
  std::cout.flush();
  return std::cout ? 0 : 1;
}
