// The main dialog, template 102, drawn by Qt: a view of the dialog model.
// It tells the model what the user does to its controls and shows what the
// model holds; the model runs the conversion request.
#ifndef MIRAVEL_APP_CONVERT_DLG_H_
#define MIRAVEL_APP_CONVERT_DLG_H_

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include "app/model/dialog_model.h"
#include "app/file_chooser.h"
#include "app/help_window.h"
#include "app/message_sink.h"
#include "platform/env.h"

class QAction;
class QContextMenuEvent;
class QLineEdit;
class QMimeData;

namespace Ui {
class ConvertDlg;
}

namespace miravel {

class CConvertDlg : public QDialog, private DialogView {
  Q_OBJECT

 public:
  // Without a sink or a chooser the dialog uses the real message box and
  // file dialogs, and without an Env the platform's; tests pass their own.
  explicit CConvertDlg(MessageSink* sink = nullptr, FileChooser* chooser = nullptr,
                       QWidget* parent = nullptr, Env* env = nullptr);
  ~CConvertDlg() override;

  // 実行: one conversion request on what the dialog holds.
  void OnExecute();
  void OnBrowseInput();
  void OnBrowseOutput();
  void OnHelp();
  void OnAbout();
  // The input as a table, in a window of its own, until Escape.
  void OnPreview();

  Ui::ConvertDlg& ui() { return *ui_; }
  const DialogModel& model() const { return model_; }
  HelpWindow* help_window() const { return help_; }
  const QIcon& icon() const { return icon_; }

 protected:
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
  // What the model asks of its view.
  void ShowState() override;
  void FocusPath(PathField field) override;
  void ShowMessage(const Message& message) override;
  void WaitWithProgress(RequestRun& run) override;
  std::string FileName(const std::string& text) override;

  void OnInitDialog();
  void ShowFocus();
  void OnChangePath(PathField field, const QString& text);
  void OnPressDirection(Direction direction);
  // A chosen or dropped file's path into one path field.
  void SetPath(PathField field, const QString& path);
  QLineEdit* PathEdit(PathField field) const;
  // The dialog's context menu over one of its controls: the preview and
  // About, under an edit field's own entries.
  void ShowContextMenu(QWidget* control, QPoint global_pos);
  // The path field of the row (input or output) under a point, or none.
  std::optional<PathField> PathFieldAt(QPoint dialog_pos) const;

  std::unique_ptr<Ui::ConvertDlg> ui_;
  std::unique_ptr<MessageSink> own_sink_;
  std::unique_ptr<FileChooser> own_chooser_;
  MessageSink* sink_;
  FileChooser* chooser_;
  Env& env_;
  DialogModel model_;
  QIcon icon_;
  QAction* about_action_ = nullptr;
  QAction* preview_action_ = nullptr;
  QPointer<HelpWindow> help_;
  bool showing_ = false;  // writing the model into the controls
};

// Where the icon is drawn in a minimised dialog's client area: centred,
// rounding as the platform does, (w - cx + 1) / 2.
QPoint IconOrigin(QSize client, QSize icon);

// The local file that a drop carries, when it carries exactly one.
std::optional<QString> DroppedFile(const QMimeData* data);

}  // namespace miravel

#endif  // MIRAVEL_APP_CONVERT_DLG_H_
