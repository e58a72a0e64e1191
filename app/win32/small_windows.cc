// The About box and the progress window: two small dialogs from their
// templates, with their texts from the dialog model.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "app/model/dialog_model.h"
#include "app/model/request_run.h"
#include "app/win32/parts.h"
#include "app/win32/resource.h"
#include "app/win32/text.h"

namespace miravel::win32 {
namespace {

void SetText(HWND window, int id, std::string_view utf8) {
  SetDlgItemTextW(window, id, ToUtf16(utf8).c_str());
}

// Over the middle of the window that owns it, where that stands now, and
// inside its screen's work area.
void CenterOverOwner(HWND window) {
  // For a dialog, GW_OWNER gives the window that was passed as owner when it was made; with none,
  // the dialog stays where the system put it.
  HWND owner = GetWindow(window, GW_OWNER);
  if (owner == nullptr) return;
  RECT o, w;
  GetWindowRect(owner, &o);
  GetWindowRect(window, &w);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  const LONG width = w.right - w.left, height = w.bottom - w.top;
  // Centre first, then clamp. With an owner from 100 to 900 and a dialog 300 wide, x is 100 + (800
  // - 300) / 2 = 350. The lower bound is applied last, so a dialog larger than the work area keeps
  // its left and top edges, and with them its caption, on the screen.
  LONG x = std::max(std::min(o.left + (o.right - o.left - width) / 2, work.right - width), work.left);
  LONG y = std::max(std::min(o.top + (o.bottom - o.top - height) / 2, work.bottom - height), work.top);
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK AboutProc(HWND window, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      CenterOverOwner(window);
      const AboutText text = About();
      SetWindowTextW(window, ToUtf16(text.title).c_str());
      SetText(window, IDC_ABOUT_VERSION, text.version);
      const int notices[] = {IDC_ABOUT_NOTICE1, IDC_ABOUT_NOTICE2, IDC_ABOUT_NOTICE3};
      for (int i = 0; i < 3; ++i) SetText(window, notices[i], text.notices[i]);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) EndDialog(window, LOWORD(wparam));
      return TRUE;
    default:
      return FALSE;
  }
}

constexpr UINT_PTR kPoll = 1;

// A negative percent is drawn as an empty bar, while the two text lines are still refreshed.
void ShowProgress(HWND window, const RequestRun& run) {
  ProgressText text = DescribeProgress(run.progress());
  SetText(window, IDC_PROGRESS_RECORDS, text.records);
  SetText(window, IDC_PROGRESS_BYTES, text.bytes);
  SendDlgItemMessageW(window, IDC_PROGRESS_BAR, PBM_SETPOS, static_cast<WPARAM>(text.percent < 0 ? 0 : text.percent),
                      0);
}

// The run's address arrives with WM_INITDIALOG and is kept in DWLP_USER, so it is stored before
// the line that reads it back. Messages sent earlier find a null pointer there, so only the cases
// that follow initialisation use it.
INT_PTR CALLBACK ProgressProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrW(window, DWLP_USER, lparam);
  auto* run = reinterpret_cast<RequestRun*>(GetWindowLongPtrW(window, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      CenterOverOwner(window);
      SetWindowTextW(window, ToUtf16(kProgressTitle).c_str());
      SetText(window, IDC_PROGRESS_HEADING, kProgressHeading);
      SetText(window, IDCANCEL, kCancelLabel);
      SendDlgItemMessageW(window, IDC_PROGRESS_BAR, PBM_SETRANGE32, 0, 100);
      ShowProgress(window, *run);
      // The window polls the run ten times a second instead of being told of its end, so it may
      // close about 100 ms after the run is done.
      SetTimer(window, kPoll, 100, nullptr);
      return TRUE;
    case WM_TIMER:
      if (!run->done()) {
        ShowProgress(window, *run);
      } else {
        // The timer is stopped first, so that no further tick comes to a dialog that is already
        // ending.
        KillTimer(window, kPoll);
        EndDialog(window, IDOK);
      }
      return TRUE;
    case WM_COMMAND:
      // 中止, Escape and the close button: the window stays until the run
      // has stopped, and the timer closes it.
      if (LOWORD(wparam) == IDCANCEL) {
        run->Cancel();
        // The greyed button shows that the cancel was taken while the run winds down.
        EnableWindow(GetDlgItem(window, IDCANCEL), FALSE);
      }
      return TRUE;
    case WM_SETCURSOR:
      SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
      // A dialog procedure hands back a message's result through DWLP_MSGRESULT; TRUE there stops
      // the default handling from setting the arrow again.
      SetWindowLongPtrW(window, DWLP_MSGRESULT, TRUE);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void RunAbout(HINSTANCE instance, HWND owner) { RunDialog(instance, IDD_ABOUTBOX, owner, AboutProc, 0); }

// The run is passed by address and not owned; the dialog is modal, so the reference outlasts its
// use.
void RunProgress(HINSTANCE instance, HWND owner, RequestRun& run) {
  RunDialog(instance, IDD_PROGRESS, owner, ProgressProc, reinterpret_cast<LPARAM>(&run));
}

}  // namespace miravel::win32
