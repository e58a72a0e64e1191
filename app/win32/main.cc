// miravel.exe: the Miravel dialog on Windows.
#include <windows.h>

#include <commctrl.h>

#include "app/win32/convert_dlg.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  LoadLibraryW(L"Msftedit.dll");  // the help's rich-edit control
  miravel::win32::ConvertDlg dialog(instance);
  return dialog.Run();
}
