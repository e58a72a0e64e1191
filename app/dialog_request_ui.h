// The dialog's side of the conversion request: fields by data exchange,
// selections from the two lists, messages through the dialog's sink.
#ifndef MIRAVEL_APP_DIALOG_REQUEST_UI_H_
#define MIRAVEL_APP_DIALOG_REQUEST_UI_H_

#include "app/message_sink.h"
#include "request/request_ui.h"

namespace miravel {

class CConvertDlg;

class DialogRequestUi : public RequestUi {
 public:
  DialogRequestUi(CConvertDlg& dialog, MessageSink& sink) : dialog_(dialog), sink_(sink) {}

  DialogFields ReadFields() override;
  void WriteFields(const DialogFields& fields) override;
  int LinkSoftSelection() override;
  int DataTypeSelection() override;
  void ShowMessage(const Message& message) override;
  void FocusInputField() override;

 private:
  CConvertDlg& dialog_;
  MessageSink& sink_;
};

}  // namespace miravel

#endif  // MIRAVEL_APP_DIALOG_REQUEST_UI_H_
