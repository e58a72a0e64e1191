// The program's dialog templates as this system can draw them: in the
// template's face where the system has it, and where not in the first
// Japanese UI face it has, so that no text is drawn as boxes.
#include <windows.h>

#include <cstring>

#include "app/model/dialog_model.h"
#include "app/win32/parts.h"
#include "app/win32/text.h"

namespace miravel::win32 {
namespace {

// Japanese faces of the system, by EnumFontFamiliesExW: a face with the
// name asked for, or every one.
struct Found {
  std::wstring proportional, any;
};

int CALLBACK Take(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM into) {
  auto& found = *reinterpret_cast<Found*>(into);
  // A face named with "@" is its font turned for vertical writing.
  if (font->lfFaceName[0] == L'@') return 1;
  if (found.any.empty()) found.any = font->lfFaceName;
  if ((font->lfPitchAndFamily & 3) == VARIABLE_PITCH) {
    found.proportional = font->lfFaceName;
    return 0;
  }
  return 1;
}

Found Japanese(const std::wstring& face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = SHIFTJIS_CHARSET;
  face.copy(wanted.lfFaceName, LF_FACESIZE - 1);
  Found found;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &wanted, Take, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

WORD WordAt(const std::vector<BYTE>& bytes, std::size_t at) {
  WORD w = 0;
  if (at + 2 <= bytes.size()) std::memcpy(&w, bytes.data() + at, 2);
  return w;
}

// Past a field that is none (0), a number (0xFFFF, then it) or a text.
std::size_t PastNameOrNumber(const std::vector<BYTE>& bytes, std::size_t at) {
  WORD first = WordAt(bytes, at);
  if (first == 0) return at + 2;
  if (first == 0xFFFF) return at + 4;
  while (at < bytes.size() && WordAt(bytes, at) != 0) at += 2;
  return at + 2;
}

}  // namespace

const std::wstring& DialogFaceHere() {
  static const std::wstring face = [] {
    for (std::string_view name : DialogFaces()) {
      std::wstring wide = ToUtf16(name);
      if (!Japanese(wide).any.empty()) return wide;
    }
    Found found = Japanese(L"");
    return found.proportional.empty() ? found.any : found.proportional;
  }();
  return face;
}

std::vector<DWORD> DialogTemplate(HINSTANCE instance, int id) {
  HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));  // RT_DIALOG
  HGLOBAL loaded = found != nullptr ? LoadResource(instance, found) : nullptr;
  if (loaded == nullptr) return {};
  const auto* start = static_cast<const BYTE*>(LockResource(loaded));
  std::vector<BYTE> bytes(start, start + SizeofResource(instance, found));
  auto aligned = [](std::vector<BYTE> b) {
    std::vector<DWORD> words((b.size() + 3) / 4);
    std::memcpy(words.data(), b.data(), b.size());
    return words;
  };
  // DIALOGEX: version 1, then 0xFFFF; its style at 12, its name fields at 26.
  DWORD style = 0;
  if (bytes.size() < 26 || WordAt(bytes, 2) != 0xFFFF) return aligned(bytes);
  std::memcpy(&style, bytes.data() + 12, 4);
  if (!(style & DS_SETFONT)) return aligned(bytes);
  std::size_t at = PastNameOrNumber(bytes, PastNameOrNumber(bytes, 26));  // menu, class
  at = PastNameOrNumber(bytes, at);                                        // title
  const std::size_t charset = at + 5, face = at + 6;                      // after size, weight, italic
  std::size_t face_end = face;
  while (face_end < bytes.size() && WordAt(bytes, face_end) != 0) face_end += 2;
  const std::size_t items = (face_end + 2 + 3) & ~std::size_t{3};
  if (items > bytes.size()) return aligned(bytes);
  const std::wstring& here = DialogFaceHere();
  if (here.empty() || (here.size() * 2 == face_end - face &&
                        std::memcmp(here.data(), bytes.data() + face, face_end - face) == 0)) {
    return aligned(bytes);
  }
  // The controls follow the face, each on a four-byte boundary: they are
  // moved whole to the next boundary after the new face.
  std::vector<BYTE> made(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(face));
  made[charset] = SHIFTJIS_CHARSET;
  const auto* name = reinterpret_cast<const BYTE*>(here.c_str());
  made.insert(made.end(), name, name + (here.size() + 1) * 2);
  made.resize((made.size() + 3) & ~std::size_t{3}, 0);
  made.insert(made.end(), bytes.begin() + static_cast<std::ptrdiff_t>(items), bytes.end());
  return aligned(made);
}

INT_PTR RunDialog(HINSTANCE instance, int id, HWND owner, DLGPROC proc, LPARAM param) {
  std::vector<DWORD> made = DialogTemplate(instance, id);
  if (made.empty()) return -1;
  return DialogBoxIndirectParamW(instance, reinterpret_cast<const DLGTEMPLATE*>(made.data()), owner, proc, param);
}

}  // namespace miravel::win32
