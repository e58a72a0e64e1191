#include "app/file_chooser.h"

#include <QFileDialog>
#include <QStringList>

namespace miravel {
namespace {

std::optional<QString> Run(QWidget* owner, QFileDialog::AcceptMode accept,
                           QFileDialog::FileMode mode, const QStringList& filters) {
  QFileDialog dialog(owner);
  dialog.setAcceptMode(accept);
  dialog.setFileMode(mode);
  // Qt's own dialog shows the filter names as written and hides the
  // patterns that follow them.
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
  dialog.setNameFilters(filters);
  // A name typed without a suffix under the iCalendar filter is an
  // iCalendar file's.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
    dialog.setDefaultSuffix(filter == OutputFileFilters().last() ? QStringLiteral("ics") : QString());
  });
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

QStringList OutputFileFilters() {
  return FileFilters() << QStringLiteral("iCalendar(*.ics) (*.ics *.ICS)");
}

std::optional<QString> QtFileChooser::OpenFile(QWidget* owner) {
  return Run(owner, QFileDialog::AcceptOpen, QFileDialog::ExistingFile, FileFilters());
}

std::optional<QString> QtFileChooser::SaveFile(QWidget* owner) {
  return Run(owner, QFileDialog::AcceptSave, QFileDialog::AnyFile, OutputFileFilters());
}

}  // namespace miravel
