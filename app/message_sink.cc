#include "app/message_sink.h"

#include <QApplication>
#include <QMessageBox>

#include "app/model/dialog_model.h"
#include "request/request_ui.h"

namespace miravel {

void QtMessageSink::Beep() { QApplication::beep(); }

void QtMessageSink::Show(QWidget* owner, const QString& text, const QString& title, int flags) {
  QMessageBox box(flags == kFlagsExclamation ? QMessageBox::Warning : QMessageBox::NoIcon, title,
                  QString::fromStdString(KeepWordsWhole(text.toStdString())), QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);  // a path is shown as it is, never as markup
  box.exec();
}

}  // namespace miravel
