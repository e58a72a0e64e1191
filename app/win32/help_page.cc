#include "app/win32/help_page.h"

#include <algorithm>
#include <cstdint>

namespace miravel::win32 {
namespace {

// The paragraph each block starts, and the line that ends it.
struct Block {
  std::string_view tag;
  const char* opening;
};
constexpr Block kBlocks[] = {
    {"h1", "\\pard\\sb120\\sa160\\b\\fs32 "},
    {"h2", "\\pard\\sb240\\sa80\\b\\fs24 "},
    {"p", "\\pard\\sa120 "},
    {"li", "\\pard\\li480\\fi-240\\sa60 "},
    {"dt", "\\pard\\sb100\\b "},
    {"dd", "\\pard\\li360\\sa60 "},
};

const Block* BlockNamed(std::string_view tag) {
  for (const Block& b : kBlocks) {
    if (b.tag == tag) return &b;
  }
  return nullptr;
}

// One character of UTF-8 text, from `at`, which moves past it.
std::uint32_t Decode(std::string_view s, std::size_t& at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  std::uint32_t c = byte(at++);
  int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (more > 0) c &= 0x3F >> more;
  for (; more > 0 && at < s.size(); --more) c = (c << 6) | (byte(at++) & 0x3F);
  return c;
}

void AppendChar(std::string& rtf, std::uint32_t c) {
  if (c == '\\' || c == '{' || c == '}') {
    rtf += '\\';
    rtf += static_cast<char>(c);
  } else if (c < 0x80) {
    rtf += static_cast<char>(c);
  } else if (c < 0x10000) {
    // A signed 16-bit number, and "?" for a reader that cannot.
    rtf += "\\u" + std::to_string(static_cast<std::int16_t>(c)) + "?";
  } else {
    c -= 0x10000;
    AppendChar(rtf, 0xD800 + (c >> 10));
    AppendChar(rtf, 0xDC00 + (c & 0x3FF));
  }
}

bool Japanese(std::uint32_t c) { return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF); }

std::uint32_t Entity(std::string_view name) {
  if (name == "amp") return '&';
  if (name == "lt") return '<';
  if (name == "gt") return '>';
  if (name == "quot") return '"';
  if (name.size() > 1 && name[0] == '#') return static_cast<std::uint32_t>(std::stoul(std::string(name.substr(1))));
  return '?';
}

}  // namespace

std::string HelpRtf(std::string_view html) {
  std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 MS PGothic;}}\\f0\\fs18 ";
  std::size_t at = html.find("<body>");
  at = at == std::string_view::npos ? 0 : at + 6;
  const Block* open = nullptr;
  int step = 0;  // of the numbered list
  std::uint32_t last = 0;  // the block's last character written, 0 at its start
  // White space not yet written, as HTML folds it: none, spaces, or a line
  // break (with or without spaces).
  enum class Gap { kNone, kSpace, kLineBreak } gap = Gap::kNone;
  while (at < html.size()) {
    if (html[at] == '<') {
      std::size_t end = html.find('>', at);
      if (end == std::string_view::npos) break;
      std::string_view tag = html.substr(at + 1, end - at - 1);
      at = end + 1;
      bool closing = !tag.empty() && tag[0] == '/';
      if (closing) tag.remove_prefix(1);
      tag = tag.substr(0, tag.find(' '));
      if (tag == "b") {
        rtf += closing ? "\\b0 " : "\\b ";
      } else if (tag == "ol") {
        step = 0;
      } else if (const Block* block = BlockNamed(tag)) {
        if (!closing) {
          rtf += block->opening;
          if (tag == "li") rtf += std::to_string(++step) + ".\\u160?";
          open = block;
        } else if (open != nullptr) {
          rtf += "\\b0\\fs18\\par\n";
          open = nullptr;
        }
        last = 0;
        gap = Gap::kNone;
      }
      continue;
    }
    std::uint32_t c;
    if (html[at] == '&') {
      std::size_t end = html.find(';', at);
      if (end == std::string_view::npos) break;
      c = Entity(html.substr(at + 1, end - at - 1));
      at = end + 1;
    } else {
      c = Decode(html, at);
    }
    if (open == nullptr) continue;  // only the space between blocks
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      if (last != 0) gap = c == '\n' ? Gap::kLineBreak : std::max(gap, Gap::kSpace);
      continue;
    }
    // Between Latin words a gap is a space. Beside Japanese, a line break
    // of the source joins the lines, and a space is the typesetter's, not
    // a place to break: Japanese breaks between its characters.
    if (gap != Gap::kNone) {
      if (!Japanese(last) && !Japanese(c)) {
        rtf += ' ';
      } else if (gap == Gap::kSpace) {
        AppendChar(rtf, 0xA0);
      }
      gap = Gap::kNone;
    }
    AppendChar(rtf, c);
    last = c;
  }
  return rtf + "}";
}

}  // namespace miravel::win32
