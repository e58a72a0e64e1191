/*
 * Turns UTF-8 text into a quoted code page 932 field and can shorten that field afterwards; the
 * replacements come before the encoding, while a byte below 0x80 is still a whole character by
 * itself.
 */
#include "ical/text.h"

#include "convert/cp932.h"

namespace miravel::ical {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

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
  // The 1 keeps the opening quote; the closing one goes with the tail and is put back. Five
  // letters cut to 3 bytes go from 7 bytes with quotes to 5.
  field = field.substr(0, 1 + Cp932Prefix(inside, bytes)) + "\"";
  return true;
}

}  // namespace miravel::ical
