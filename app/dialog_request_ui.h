// The dialog's side of the conversion request: its messages through the
// dialog's sink, and the emptied, focused input field after a header
// mismatch.
#ifndef MIRAVEL_APP_DIALOG_REQUEST_UI_H_
#define MIRAVEL_APP_DIALOG_REQUEST_UI_H_

#include "app/message_sink.h"
#include "request/request_ui.h"

namespace miravel {

class CConvertDlg;

class DialogRequestUi : public RequestUi {
 public:
  DialogRequestUi(CConvertDlg& dialog, MessageSink& sink) : dialog_(dialog), sink_(sink) {}

  void ShowMessage(const Message& message) override;
  void AfterHeaderMismatch() override;

 private:
  CConvertDlg& dialog_;
  MessageSink& sink_;
};

}  // namespace miravel

#endif  // MIRAVEL_APP_DIALOG_REQUEST_UI_H_
