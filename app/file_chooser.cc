#include "app/file_chooser.h"

#include <QFileDialog>
#include <QStringList>

namespace miravel {
namespace {

std::optional<QString> Run(QWidget* owner, QFileDialog::AcceptMode accept,
                           QFileDialog::FileMode mode) {
  QFileDialog dialog(owner);
  dialog.setAcceptMode(accept);
  dialog.setFileMode(mode);
  // Qt's own dialog shows the filter names as written and hides the
  // patterns that follow them.
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
  dialog.setNameFilters(FileFilters());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return dialog.selectedFiles().first();
}

}  // namespace

QStringList FileFilters() {
  return {QStringLiteral("CSV,TXTﾌｧｲﾙ(*.CSV,*.TXT) (*.CSV *.TXT *.csv *.txt)"),
          QStringLiteral("全部(*.*) (*)")};
}

std::optional<QString> QtFileChooser::OpenFile(QWidget* owner) {
  return Run(owner, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
}

std::optional<QString> QtFileChooser::SaveFile(QWidget* owner) {
  return Run(owner, QFileDialog::AcceptSave, QFileDialog::AnyFile);
}

}  // namespace miravel
