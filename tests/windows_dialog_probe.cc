// What tests/windows_dialog.sh asks of miravel.exe that keys and window
// names do not show, under Wine:
//   windows_dialog_probe faces MIRAVEL_EXE   every text of every dialog made from the
//                                            exe's templates has its glyphs in the face
//                                            it is drawn in; each label comes just before
//                                            the control it names
//   windows_dialog_probe caret               where the caret and the first character in
//                                            sight stand in the running dialog's input field
//   windows_dialog_probe preview             the open preview's title, its rows' count and
//                                            each row's cells, tab-separated, as its list
//                                            shows them
// Prints what it found; exits 1 where a text lacks a glyph or a label is
// out of its place.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/model/dialog_model.h"
#include "app/win32/parts.h"
#include "app/win32/resource.h"
#include "app/win32/text.h"

namespace miravel::win32 {
namespace {

INT_PTR CALLBACK Quiet(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// The characters of `text` that the font lacks.
std::wstring Missing(HDC dc, const std::wstring& text) {
  std::vector<WORD> glyphs(text.size());
  GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
  std::wstring missing;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (glyphs[i] == 0xFFFF && text[i] != L'&') missing += text[i];
  }
  return missing;
}

void Print(const std::string& utf8) { std::printf("%s\n", utf8.c_str()); }

int Faces(const wchar_t* exe) {
  HMODULE module = LoadLibraryExW(exe, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == nullptr) {
    Print("no resources in the program");
    return 1;
  }
  int faults = 0;
  // Each template, with the texts its window is given besides its own.
  std::vector<std::string> main_texts = {std::string(kAboutEntry)};
  for (std::string_view item : DialogModel::LinkItems()) main_texts.emplace_back(item);
  for (std::string_view item : DialogModel::DataTypeItems()) main_texts.emplace_back(item);
  const AboutText about = About();
  const struct {
    int id;
    std::vector<std::string> texts;
  } dialogs[] = {
      {IDD_MIRAVEL_DIALOG, main_texts},
      {IDD_ABOUTBOX, {about.title, about.version, about.notices[0], about.notices[1], about.notices[2]}},
      {IDD_PROGRESS, {std::string(kProgressHeading), std::string(kCancelLabel), "1,234データ",
                      "12.3 MB / 295.0 MB 読み込み済み"}},
  };
  for (const auto& d : dialogs) {
    std::vector<DWORD> made = DialogTemplate(module, d.id);
    HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(made.data()),
                                             nullptr, Quiet, 0);
    if (dialog == nullptr) {
      Print("template " + std::to_string(d.id) + " made no window (" + std::to_string(made.size() * 4) +
            " bytes, error " + std::to_string(GetLastError()) + ")");
      ++faults;
      continue;
    }
    HDC dc = GetDC(dialog);
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    Print("template " + std::to_string(d.id) + ": " + ToUtf8(face));
    std::vector<std::wstring> texts;
    for (const std::string& t : d.texts) texts.push_back(ToUtf16(t));
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      // A picture's text is the number of its icon.
      bool picture = ClassOf(child) == L"Static" && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
      if (!picture) texts.push_back(WindowText(child));
    }
    for (const std::wstring& text : texts) {
      if (std::wstring missing = Missing(dc, text); !missing.empty()) {
        Print("  no glyph for " + ToUtf8(missing) + " in " + ToUtf8(text));
        ++faults;
      }
    }
    ReleaseDC(dialog, dc);
    if (d.id == IDD_MIRAVEL_DIALOG) {
      // A screen reader names a control without a text of its own by the
      // static text just before it.
      const struct {
        int control;
        const wchar_t* label;
      } labels[] = {{IDC_LINK_SOFT, L"ﾘﾝｸｿﾌﾄ"},
                    {IDC_DATA_TYPE, L"ﾃﾞｰﾀﾀｲﾌﾟ"},
                    {IDC_INPUT_PATH, L"入力"},
                    {IDC_OUTPUT_PATH, L"出力"}};
      for (const auto& l : labels) {
        HWND before = GetWindow(GetDlgItem(dialog, l.control), GW_HWNDPREV);
        if (before == nullptr || ClassOf(before) != L"Static" || WindowText(before) != l.label) {
          Print("  control " + std::to_string(l.control) + " is not just after its label " + ToUtf8(l.label));
          ++faults;
        }
      }
    }
    DestroyWindow(dialog);
  }
  return faults == 0 ? 0 : 1;
}

int Caret() {
  HWND dialog = FindWindowW(L"#32770", L"Miravel");
  HWND edit = dialog != nullptr ? GetDlgItem(dialog, IDC_INPUT_PATH) : nullptr;
  if (edit == nullptr) {
    Print("no dialog");
    return 1;
  }
  DWORD selection = static_cast<DWORD>(SendMessageW(edit, EM_GETSEL, 0, 0));
  RECT client;
  GetClientRect(edit, &client);
  LRESULT first = SendMessageW(edit, EM_CHARFROMPOS, 0, MAKELPARAM(2, (client.bottom - client.top) / 2));
  std::printf("caret %lu length %d first %lu\n", static_cast<unsigned long>(HIWORD(selection)),
              static_cast<int>(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0)), static_cast<unsigned long>(LOWORD(first)));
  return 0;
}

// The preview: a dialog other than Miravel's with a list view. Its cells
// are asked of the list in its own process, through memory lent there.
BOOL CALLBACK FindPreview(HWND window, LPARAM found) {
  if (ClassOf(window) == L"#32770" && WindowText(window) != L"Miravel" && IsWindowVisible(window) &&
      FindWindowExW(window, nullptr, WC_LISTVIEWW, nullptr) != nullptr) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

int Preview() {
  HWND window = nullptr;
  EnumWindows(FindPreview, reinterpret_cast<LPARAM>(&window));
  HWND list = window != nullptr ? FindWindowExW(window, nullptr, WC_LISTVIEWW, nullptr) : nullptr;
  if (list == nullptr) {
    Print("no preview");
    return 1;
  }
  DWORD pid = 0;
  GetWindowThreadProcessId(list, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  constexpr int kChars = 512;
  void* lent = process != nullptr ? VirtualAllocEx(process, nullptr, sizeof(LVITEMW) + kChars * sizeof(wchar_t),
                                                   MEM_COMMIT, PAGE_READWRITE)
                                  : nullptr;
  if (lent == nullptr) {
    Print("no memory in the dialog's process");
    return 1;
  }
  auto* text = reinterpret_cast<wchar_t*>(static_cast<char*>(lent) + sizeof(LVITEMW));
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  const int columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
  const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  std::printf("title %s\ncount %d\n", ToUtf8(WindowText(window)).c_str(), rows);
  for (int row = 0; row < rows; ++row) {
    std::string line;
    for (int column = 0; column < columns; ++column) {
      LVITEMW item{};
      item.iSubItem = column;
      item.pszText = text;
      item.cchTextMax = kChars;
      wchar_t got[kChars] = {};
      SIZE_T moved = 0;
      WriteProcessMemory(process, lent, &item, sizeof item, &moved);
      SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(lent));
      ReadProcessMemory(process, text, got, sizeof got - sizeof(wchar_t), &moved);
      line += (column == 0 ? "" : "\t") + ToUtf8(got);
    }
    std::printf("%s\n", line.c_str());
  }
  VirtualFreeEx(process, lent, 0, MEM_RELEASE);
  CloseHandle(process);
  return 0;
}

}  // namespace
}  // namespace miravel::win32

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  SetConsoleOutputCP(CP_UTF8);
  if (argc == 3 && std::wstring(argv[1]) == L"faces") return miravel::win32::Faces(argv[2]);
  if (argc == 2 && std::wstring(argv[1]) == L"caret") return miravel::win32::Caret();
  if (argc == 2 && std::wstring(argv[1]) == L"preview") return miravel::win32::Preview();
  std::fprintf(stderr, "usage: windows_dialog_probe faces MIRAVEL_EXE | caret | preview\n");
  return 64;
}
