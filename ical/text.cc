#include "ical/text.h"

#include "convert/cp932.h"

namespace miravel::ical {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the UTF-8 sequence that begins with `lead`; what the
// decoder writes is always well formed.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

std::uint32_t CodePoint(std::string_view s) {
  auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i])); };
  switch (s.size()) {
    case 1: return b(0);
    case 2: return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    case 3: return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    default: return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
  }
}

bool Shown(std::uint32_t c) {
  if (c == '\t') return true;
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
  return !IsCp932NoCharacter(c);
}

}  // namespace

std::string CalendarText(std::string_view sjis) {
  std::string utf8 = DecodeCp932(sjis);
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    std::size_t n = SequenceLength(static_cast<unsigned char>(utf8[at]));
    std::string_view c(utf8.data() + at, n);
    if (Shown(CodePoint(c))) {
      out += c;
    } else {
      out += kReplacement;
    }
    at += n;
  }
  return out;
}

Field CsvField(std::string_view utf8) {
  Field field;
  std::string text;
  text.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size(); ++at) {
    char c = utf8[at];
    if (c == '\r' || c == '\n') {
      // CR LF is one line break.
      if (c == '\r' && at + 1 < utf8.size() && utf8[at + 1] == '\n') ++at;
      text += ' ';
      field.replaced = true;
    } else if (c == ',') {
      text += "，";
      field.replaced = true;
    } else if (c == '"') {
      text += "＂";
      field.replaced = true;
    } else if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) {
      text += kReplacement;  // no character of code page 932
    } else {
      text += c;
    }
  }
  std::size_t unmapped = 0;
  field.text = "\"" + EncodeCp932(text, &unmapped) + "\"";
  field.unmapped = unmapped > 0;
  return field;
}

bool CutField(std::string& field, std::size_t bytes) {
  if (field.size() < 2 || field.size() - 2 <= bytes) return false;
  std::string_view inside(field.data() + 1, field.size() - 2);
  field = field.substr(0, 1 + Cp932Prefix(inside, bytes)) + "\"";
  return true;
}

}  // namespace miravel::ical
