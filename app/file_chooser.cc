/*
 * Both choosers go through Run, which shows Qt's own file dialog with the model's filters and
 * returns one path, or nothing if the user cancels. Saving differs in that a default suffix
 * follows the selected filter. The same filter texts serve the dialog and the lists returned to
 * callers.
 */
#include "app/file_chooser.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QStringList>

#include "app/model/dialog_model.h"

namespace miravel {
namespace {

// Builds Qt's filter form: label "A" with patterns "*.x" and "*.y" becomes "A (*.x *.y)".
QString FilterText(const FileFilter& filter) {
  QStringList patterns;
  for (const std::string& p : filter.patterns) patterns << QString::fromStdString(p);
  return QString::fromStdString(filter.label) + QStringLiteral(" (") + patterns.join(u' ') +
         QStringLiteral(")");
}

QStringList FilterTexts(const std::vector<FileFilter>& filters) {
  QStringList texts;
  for (const FileFilter& f : filters) texts << FilterText(f);
  return texts;
}

std::optional<QString> Run(QWidget* owner, QFileDialog::AcceptMode accept, QFileDialog::FileMode mode,
                           const std::vector<FileFilter>& filters) {
  QFileDialog dialog(owner);
  dialog.setObjectName(QStringLiteral("fileDialog"));
  dialog.setAcceptMode(accept);
  dialog.setFileMode(mode);
  // Qt's own dialog shows the filter names as written and hides the
  // patterns that follow them.
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
  const QStringList texts = FilterTexts(filters);
  dialog.setNameFilters(texts);
  // A name typed without a suffix gets the chosen filter's. The dialog
  // names the filter chosen as it shows it: without its patterns.
  auto use_suffix_of = [&dialog, &filters, &texts](const QString& chosen) {
    // Stays empty when no filter matches, which clears the suffix left by an earlier choice.
    QString suffix;
    for (std::size_t i = 0; i < filters.size(); ++i) {
      if (chosen == texts[static_cast<qsizetype>(i)] || chosen.trimmed() == QString::fromStdString(filters[i].label)) {
        suffix = QString::fromStdString(filters[i].suffix);
      }
    }
    dialog.setDefaultSuffix(suffix);
  };
  if (accept == QFileDialog::AcceptSave) {
    // filterSelected reports only later choices, so the first filter's suffix is set by hand. This
    // needs at least one filter in the list.
    use_suffix_of(texts.first());
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, use_suffix_of);
  }
  // Sizes and kinds whole; the name takes what is left.
  if (auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    files->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    files->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    files->header()->setStretchLastSection(false);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return dialog.selectedFiles().first();
}

}  // namespace

// Takes the first two open filters, so it depends on the model listing the two general ones ahead
// of iCalendar.
QStringList FileFilters() { return FilterTexts(OpenFilters()).mid(0, 2); }

QStringList OutputFileFilters() { return FilterTexts(SaveFilters()); }

QStringList InputFileFilters() { return FilterTexts(OpenFilters()); }

std::optional<QString> QtFileChooser::OpenFile(QWidget* owner) {
  return Run(owner, QFileDialog::AcceptOpen, QFileDialog::ExistingFile, OpenFilters());
}

std::optional<QString> QtFileChooser::SaveFile(QWidget* owner) {
  return Run(owner, QFileDialog::AcceptSave, QFileDialog::AnyFile, SaveFilters());
}

}  // namespace miravel
