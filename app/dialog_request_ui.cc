#include "app/dialog_request_ui.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>

#include "app/convert_dlg.h"
#include "ui_convert_dlg.h"

namespace miravel {

DialogFields DialogRequestUi::ReadFields() {
  dialog_.UpdateData(true);
  // Paths go to the file layer in the platform's own file name encoding.
  return {dialog_.m_nMode, QFile::encodeName(dialog_.m_strInputPath).toStdString(),
          QFile::encodeName(dialog_.m_strOutputPath).toStdString(), dialog_.m_bPI3000};
}

void DialogRequestUi::WriteFields(const DialogFields& fields) {
  dialog_.m_nMode = fields.m_nMode;
  dialog_.m_strInputPath = QFile::decodeName(QByteArray::fromStdString(fields.m_strInputPath));
  dialog_.m_strOutputPath = QFile::decodeName(QByteArray::fromStdString(fields.m_strOutputPath));
  dialog_.m_bPI3000 = fields.m_bPI3000;
  dialog_.UpdateData(false);
}

int DialogRequestUi::LinkSoftSelection() { return dialog_.ui().linkSoftList->currentIndex(); }

int DialogRequestUi::DataTypeSelection() { return dialog_.ui().dataTypeList->currentIndex(); }

void DialogRequestUi::ShowMessage(const Message& message) {
  if (message.beep) sink_.Beep();
  sink_.Show(&dialog_, QString::fromStdString(message.text), QString::fromStdString(message.title),
             message.flags);
}

void DialogRequestUi::FocusInputField() {
  dialog_.ui().inputPathEdit->setFocus(Qt::TabFocusReason);
}

}  // namespace miravel
