// Miravel's own help: a window beside the dialog showing the bundled help
// page, read-only, in a rich-edit control.
#include <windows.h>

#include <richedit.h>

#include "app/model/dialog_model.h"
#include "app/win32/help_page.h"
#include "app/win32/parts.h"
#include "app/win32/resource.h"
#include "app/win32/text.h"

namespace miravel::win32 {
namespace {

// Builds a window whose one child is a rich-edit control, fills it once while it is being created,
// and then only resizes it and passes it the focus. The caller of ShowHelp keeps the returned
// handle and hands it back next time, so an open window is raised rather than made twice.
constexpr wchar_t kClass[] = L"MiravelHelp";

// The view points straight into the module's resource, so nothing is copied or freed, and its
// length comes from the resource since no terminator is promised. A page that isn't found gives an
// empty view.
std::string_view HelpPage(HINSTANCE instance) {
  HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(IDR_HELP_PAGE), MAKEINTRESOURCEW(10));  // RT_RCDATA
  HGLOBAL loaded = found != nullptr ? LoadResource(instance, found) : nullptr;
  if (loaded == nullptr) return {};
  return {static_cast<const char*>(LockResource(loaded)), SizeofResource(instance, found)};
}

LRESULT CALLBACK HelpProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
      // The class exists only once Msftedit.dll is loaded, which WinMain does first. The control
      // starts at zero size and gets its real one from WM_SIZE.
      HWND text = CreateWindowExW(0, MSFTEDIT_CLASS, L"",
                                  WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                                  0, 0, 0, 0, window, reinterpret_cast<HMENU>(1), create->hInstance, nullptr);
      // Returning -1 destroys the window and makes CreateWindowExW in ShowHelp return null.
      if (text == nullptr) return -1;
      SendMessageW(text, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(12, 12));
      std::string rtf = HelpRtf(HelpPage(create->hInstance));
      // The control recognises RTF by its opening characters. HelpRtf yields ASCII, so the choice
      // of code page doesn't affect the text.
      SETTEXTEX how{ST_DEFAULT, CP_ACP};
      SendMessageW(text, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&how), reinterpret_cast<LPARAM>(rtf.c_str()));
      return 0;
    }
    case WM_SIZE:
      MoveWindow(GetDlgItem(window, 1), 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
      return 0;
    case WM_SETFOCUS:
      SetFocus(GetDlgItem(window, 1));
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

HWND ShowHelp(HINSTANCE instance, HWND dialog, HWND help) {
  if (help == nullptr || !IsWindow(help)) {
    WNDCLASSEXW kind{};
    kind.cbSize = sizeof kind;
    kind.lpfnWndProc = HelpProc;
    kind.hInstance = instance;
    kind.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME));
    kind.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    kind.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    kind.lpszClassName = kClass;
    RegisterClassExW(&kind);  // fails harmlessly once it is there
    // Beside the dialog, so that both stay in sight.
    RECT d;
    GetWindowRect(dialog, &d);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& s = monitor.rcWork;
    // Within the work area, with a caption's height to spare below: a
    // window manager that frames the window itself (as under Wine) may
    // draw a taller caption than the system's, and push it down by that.
    const int spare = GetSystemMetrics(SM_CYCAPTION);
    ScreenRect place = PlaceBeside({d.left, d.top, d.right - d.left, d.bottom - d.top},
                                   {s.left, s.top, s.right - s.left, s.bottom - s.top - spare});
    help = CreateWindowExW(0, kClass, L"Miravel ヘルプ", WS_OVERLAPPEDWINDOW, place.x, place.y, place.width,
                           place.height, dialog, nullptr, instance, nullptr);
    if (help == nullptr) return nullptr;
  }
  ShowWindow(help, SW_SHOWNORMAL);
  SetForegroundWindow(help);
  return help;
}

}  // namespace miravel::win32
