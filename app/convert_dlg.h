// The main dialog, template 102: the conversion settings, the buttons that
// run and end, browse, help and About, and the dialog's side of the
// conversion request.
#ifndef MIRAVEL_APP_CONVERT_DLG_H_
#define MIRAVEL_APP_CONVERT_DLG_H_

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include "app/help_window.h"

#include "app/file_chooser.h"
#include "app/message_sink.h"
#include "request/request.h"

class QAction;
class QContextMenuEvent;
class QLineEdit;
class QMimeData;

namespace Ui {
class ConvertDlg;
}

namespace miravel {

class CConvertDlg : public QDialog {
  Q_OBJECT

 public:
  // Without a sink or a chooser the dialog uses the real message box and
  // file dialogs; tests pass their own.
  explicit CConvertDlg(MessageSink* sink = nullptr, FileChooser* chooser = nullptr,
                       QWidget* parent = nullptr);
  ~CConvertDlg() override;

  // Data exchange: true reads the controls into the fields, false writes
  // the fields into the controls.
  void UpdateData(bool save_and_validate);

  // 実行: one conversion request on what the dialog holds.
  void OnExecute();
  void OnBrowseInput();
  void OnBrowseOutput();
  void OnHelp();
  void OnAbout();

  Ui::ConvertDlg& ui() { return *ui_; }
  HelpWindow* help_window() const { return help_; }

  int m_nMode = -1;
  QString m_strInputPath;
  QString m_strOutputPath;
  int m_bPI3000 = 0;
  QIcon m_hIcon;

 protected:
  void DoDataExchange(bool save);
  // 終了, Escape and the window's close all end the dialog at once.
  void reject() override { OnCancel(); }
  void OnCancel();
  void done(int result) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnInitDialog();
  void ShowFocus();
  void OnChangeInputPath();
  void OnChangeOutputPath();
  // Puts a chosen or dropped file's path into one path field, as data
  // exchange does, leaving every other control as it is.
  void SetPath(QLineEdit* field, const QString& path);
  // The dialog's context menu over one of its controls: About, under an
  // edit field's own entries.
  void ShowContextMenu(QWidget* control, QContextMenuEvent* event);
  // The path field of the row (input or output) under a point, or null.
  QLineEdit* PathFieldAt(QPoint dialog_pos) const;

  std::unique_ptr<Ui::ConvertDlg> ui_;
  std::unique_ptr<MessageSink> own_sink_;
  std::unique_ptr<FileChooser> own_chooser_;
  MessageSink* sink_;
  FileChooser* chooser_;
  QAction* about_action_ = nullptr;
  QPointer<HelpWindow> help_;
  bool exchanging_ = false;
};

// Where the icon is drawn in a minimised dialog's client area: centred,
// rounding as the platform does, (w - cx + 1) / 2.
QPoint IconOrigin(QSize client, QSize icon);

// The local file that a drop carries, when it carries exactly one.
std::optional<QString> DroppedFile(const QMimeData* data);

}  // namespace miravel

#endif  // MIRAVEL_APP_CONVERT_DLG_H_
