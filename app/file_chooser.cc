#include "app/file_chooser.h"

#include <QFileDialog>
#include <QStringList>

#include "request/outputs.h"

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

namespace {

template <class Entry>
QString FilterOf(const Entry& e) {
  return QString::fromUtf8(e.filter_label.data(), static_cast<qsizetype>(e.filter_label.size())) +
         QStringLiteral(" (") +
         QString::fromUtf8(e.filter_patterns.data(), static_cast<qsizetype>(e.filter_patterns.size())) +
         QStringLiteral(")");
}

}  // namespace

QStringList FileFilters() {
  return {FilterOf(Outputs().front()), QStringLiteral("全部(*.*) (*)")};
}

QStringList OutputFileFilters() {
  QStringList filters = FileFilters();
  for (const OutputEntry& e : Outputs().subspan(1)) filters << FilterOf(e);
  return filters;
}

QStringList InputFileFilters() {
  QStringList filters = FileFilters();
  for (const InputEntry& e : Inputs().subspan(1)) filters << FilterOf(e);
  return filters;
}

std::optional<QString> QtFileChooser::OpenFile(QWidget* owner) {
  return Run(owner, QFileDialog::AcceptOpen, QFileDialog::ExistingFile, InputFileFilters());
}

std::optional<QString> QtFileChooser::SaveFile(QWidget* owner) {
  return Run(owner, QFileDialog::AcceptSave, QFileDialog::AnyFile, OutputFileFilters());
}

}  // namespace miravel
