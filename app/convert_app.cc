/*
 * Runs the main dialog from the stack, so it is destroyed before InitInstance returns.
 */
#include "app/convert_app.h"

#include "app/convert_dlg.h"

namespace miravel {

bool CConvertApp::InitInstance() {
  CConvertDlg dialog;
  dialog.exec();
  return false;
}

}  // namespace miravel
