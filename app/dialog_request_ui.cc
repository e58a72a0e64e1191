/*
 * Passes each message on to the sink it was given, with the dialog as the owner.
 */
#include "app/dialog_request_ui.h"

#include <QLineEdit>

#include "app/convert_dlg.h"
#include "ui_convert_dlg.h"

namespace miravel {

void DialogRequestUi::ShowMessage(const Message& message) {
  // The beep comes before Show, which returns only after the user closes the box when the sink is
  // a QtMessageSink.
  if (message.beep) sink_.Beep();
  sink_.Show(&dialog_, QString::fromStdString(message.text), QString::fromStdString(message.title),
             message.flags);
}

void DialogRequestUi::AfterHeaderMismatch() {
  dialog_.UpdateData(true);
  dialog_.m_strInputPath.clear();
  dialog_.UpdateData(false);
  dialog_.ui().inputPathEdit->setFocus(Qt::TabFocusReason);
}

}  // namespace miravel
