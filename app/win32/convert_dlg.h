// The main dialog, template 102, drawn by Windows itself: a view of the
// dialog model, as the Qt dialog is elsewhere. It tells the model what the
// user does to its controls and shows what the model holds.
#ifndef MIRAVEL_APP_WIN32_CONVERT_DLG_H_
#define MIRAVEL_APP_WIN32_CONVERT_DLG_H_

#include <windows.h>

#include <shellapi.h>

#include <optional>

#include "app/model/dialog_model.h"

namespace miravel::win32 {

class ConvertDlg : private DialogView {
 public:
  explicit ConvertDlg(HINSTANCE instance) : instance_(instance) {}
  // Shows the dialog and runs it until 終了, Escape or its close; the
  // program's exit code.
  int Run();

 private:
  static INT_PTR CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void OnInitDialog();
  void OnCommand(int id, int code);
  void OnDropFiles(HDROP drop);
  void OnPaintIconic();
  // The input as a table, until Escape.
  void OnPreview();

  void ShowState() override;
  void FocusPath(PathField field) override;
  void ShowMessage(const Message& message) override;
  void WaitWithProgress(RequestRun& run) override;

  void SetPath(PathField field, const std::string& path);
  std::optional<PathField> PathFieldAt(POINT client) const;
  HWND Item(int id) const { return GetDlgItem(window_, id); }

  HINSTANCE instance_;
  HWND window_ = nullptr;
  HWND help_ = nullptr;
  HICON icon_ = nullptr;
  DialogModel model_;
  bool showing_ = false;  // writing the model into the controls
};

}  // namespace miravel::win32

#endif  // MIRAVEL_APP_WIN32_CONVERT_DLG_H_
