// The open and save dialogs of the two 参照 buttons, behind a seam so
// tests can answer them.
#ifndef MIRAVEL_APP_FILE_CHOOSER_H_
#define MIRAVEL_APP_FILE_CHOOSER_H_

#include <QString>
#include <optional>

class QWidget;

namespace miravel {

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // The full path of an existing file the user chose, or nothing.
  virtual std::optional<QString> OpenFile(QWidget* owner) = 0;
  // The full path of a file to write (an existing one only once the user
  // has confirmed overwriting it), or nothing.
  virtual std::optional<QString> SaveFile(QWidget* owner) = 0;
};

class QtFileChooser : public FileChooser {
 public:
  std::optional<QString> OpenFile(QWidget* owner) override;
  std::optional<QString> SaveFile(QWidget* owner) override;
};

// The two choices of both dialogs, in Qt's form: "CSV,TXTﾌｧｲﾙ(*.CSV,*.TXT)"
// and "全部(*.*)", with patterns that match either letter case.
QStringList FileFilters();
// The output's choices: those two, and "iCalendar(*.ics)" for an export.
QStringList OutputFileFilters();
// The input's choices: those two, and "iCalendar(*.ics)" for an import.
QStringList InputFileFilters();

}  // namespace miravel

#endif  // MIRAVEL_APP_FILE_CHOOSER_H_
