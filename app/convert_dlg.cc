#include "app/convert_dlg.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include "app/about_dlg.h"
#include "app/dialog_request_ui.h"
#include "app/dialog_units.h"
#include "app/help_window.h"
#include "ui_convert_dlg.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// The resources live in a static library, whose registration the linker
// would otherwise drop.
static void InitResources() { Q_INIT_RESOURCE(miravel); }

namespace miravel {
namespace {

constexpr unsigned kAboutCommand = 0x0010;

QIcon ProgramIcon() {
  InitResources();
  QIcon icon;
  icon.addFile(QStringLiteral(":/miravel/miravel-16.png"), QSize(16, 16));
  icon.addFile(QStringLiteral(":/miravel/miravel-32.png"), QSize(32, 32));
  return icon;
}

}  // namespace

QPoint IconOrigin(QSize client, QSize icon) {
  return {(client.width() - icon.width() + 1) / 2, (client.height() - icon.height() + 1) / 2};
}

std::optional<QString> DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return std::nullopt;
  const QUrl url = data->urls().first();
  if (!url.isLocalFile()) return std::nullopt;
  QFileInfo info(url.toLocalFile());
  if (info.isDir()) return std::nullopt;
  return info.absoluteFilePath();
}

CConvertDlg::CConvertDlg(MessageSink* sink, FileChooser* chooser, QWidget* parent)
    : QDialog(parent), m_hIcon(ProgramIcon()), ui_(new Ui::ConvertDlg) {
  if (sink == nullptr) own_sink_ = std::make_unique<QtMessageSink>();
  if (chooser == nullptr) own_chooser_ = std::make_unique<QtFileChooser>();
  sink_ = sink != nullptr ? sink : own_sink_.get();
  chooser_ = chooser != nullptr ? chooser : own_chooser_.get();
  ui_->setupUi(this);
  OnInitDialog();
}

CConvertDlg::~CConvertDlg() = default;

void CConvertDlg::OnInitDialog() {
  // A caption with a close button and a system menu; no minimise or
  // maximise box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFont(DialogFont());
  ApplyDialogUnits(this);
  ui_->modeGroup->lower();  // a frame behind the mode buttons, not over them

  // No entry is selected until the user picks one.
  ui_->linkSoftList->setCurrentIndex(-1);
  ui_->dataTypeList->setCurrentIndex(-1);

  mode_group_.setExclusive(true);
  mode_group_.addButton(ui_->toOrganizerButton, 0);
  mode_group_.addButton(ui_->toZaurusButton, 1);

  connect(ui_->executeButton, &QPushButton::clicked, this, &CConvertDlg::OnExecute);
  connect(ui_->exitButton, &QPushButton::clicked, this, &CConvertDlg::reject);
  connect(ui_->helpButton, &QPushButton::clicked, this, &CConvertDlg::OnHelp);
  connect(ui_->browseInputButton, &QPushButton::clicked, this, &CConvertDlg::OnBrowseInput);
  connect(ui_->browseOutputButton, &QPushButton::clicked, this, &CConvertDlg::OnBrowseOutput);
  connect(ui_->inputPathEdit, &QLineEdit::textChanged, this, &CConvertDlg::OnChangeInputPath);
  connect(ui_->outputPathEdit, &QLineEdit::textChanged, this, &CConvertDlg::OnChangeOutputPath);

  // Dropping a file on a path row fills its field, as browsing does.
  setAcceptDrops(true);
  ui_->inputPathEdit->installEventFilter(this);
  ui_->outputPathEdit->installEventFilter(this);

  // The About entry: the system menu's on Windows, the dialog's context
  // menu where the platform gives applications no system menu.
  const QString about = QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(Miravel) (&A)...");
#ifdef Q_OS_WIN
  HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(winId()), FALSE);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, kAboutCommand, reinterpret_cast<LPCWSTR>(about.utf16()));
#else
  auto* about_action = new QAction(about, this);
  about_action->setObjectName(QStringLiteral("aboutAction"));
  connect(about_action, &QAction::triggered, this, &CConvertDlg::OnAbout);
  addAction(about_action);
  setContextMenuPolicy(Qt::ActionsContextMenu);
#endif

  setWindowIcon(m_hIcon);
  UpdateData(false);
  ui_->linkSoftList->setFocus(Qt::OtherFocusReason);
}

void CConvertDlg::DoDataExchange(bool save) {
  if (save) {
    m_nMode = mode_group_.checkedId();
    m_strInputPath = ui_->inputPathEdit->text();
    m_strOutputPath = ui_->outputPathEdit->text();
    m_bPI3000 = ui_->pi3000Check->isChecked() ? 1 : 0;
    return;
  }
  if (QAbstractButton* on = mode_group_.button(m_nMode)) {
    on->setChecked(true);
  } else if (QAbstractButton* checked = mode_group_.checkedButton()) {
    mode_group_.setExclusive(false);  // an exclusive group cannot turn its last button off
    checked->setChecked(false);
    mode_group_.setExclusive(true);
  }
  // Rewriting an unchanged text would move the caret.
  if (ui_->inputPathEdit->text() != m_strInputPath) ui_->inputPathEdit->setText(m_strInputPath);
  if (ui_->outputPathEdit->text() != m_strOutputPath) ui_->outputPathEdit->setText(m_strOutputPath);
  ui_->pi3000Check->setChecked(m_bPI3000 == 1);
}

void CConvertDlg::UpdateData(bool save_and_validate) {
  // The dialog's own handlers hear nothing while an exchange runs.
  bool was = std::exchange(exchanging_, true);
  DoDataExchange(save_and_validate);
  exchanging_ = was;
}

void CConvertDlg::OnChangeInputPath() {
  if (exchanging_) return;
  UpdateData(true);
  UpdateData(false);
}

void CConvertDlg::OnChangeOutputPath() {
  if (exchanging_) return;
  UpdateData(true);
  UpdateData(false);
}

void CConvertDlg::OnExecute() {
  UpdateData(true);
  Settings settings;
  settings.link_soft = ui_->linkSoftList->currentIndex();
  settings.data_type = ui_->dataTypeList->currentIndex();
  settings.mode = m_nMode;
  // Paths go to the file layer in the platform's own file name encoding.
  settings.input_path = QFile::encodeName(m_strInputPath).toStdString();
  settings.output_path = QFile::encodeName(m_strOutputPath).toStdString();
  settings.pi3000 = m_bPI3000 != 0;
  DialogRequestUi ui(*this, *sink_);
  miravel::OnExecute(settings, ui, DefaultEnv());
}

void CConvertDlg::SetPath(QLineEdit* field, const QString& path) {
  UpdateData(true);
  (field == ui_->inputPathEdit ? m_strInputPath : m_strOutputPath) = path;
  UpdateData(false);
}

void CConvertDlg::OnBrowseInput() {
  if (std::optional<QString> path = chooser_->OpenFile(this)) SetPath(ui_->inputPathEdit, *path);
}

void CConvertDlg::OnBrowseOutput() {
  if (std::optional<QString> path = chooser_->SaveFile(this)) SetPath(ui_->outputPathEdit, *path);
}

void CConvertDlg::OnHelp() {
  if (help_ == nullptr) help_ = new HelpWindow(this);
  help_->show();
  help_->raise();
  help_->activateWindow();
}

void CConvertDlg::OnAbout() {
  CAboutDlg about(this);
  about.exec();
}

void CConvertDlg::OnCancel() { QDialog::reject(); }

void CConvertDlg::done(int result) {
  if (help_ != nullptr) help_->close();  // the help goes with the program
  QDialog::done(result);
}

void CConvertDlg::paintEvent(QPaintEvent* event) {
  if (!isMinimized()) {
    QDialog::paintEvent(event);
    return;
  }
  QPainter painter(this);
  QSize icon(32, 32);
  painter.drawPixmap(IconOrigin(size(), icon), m_hIcon.pixmap(icon));
}

QLineEdit* CConvertDlg::PathFieldAt(QPoint pos) const {
  auto row = [](QWidget* a, QWidget* b, QWidget* c) {
    return a->geometry().united(b->geometry()).united(c->geometry());
  };
  if (row(ui_->inputLabel, ui_->inputPathEdit, ui_->browseInputButton).contains(pos)) {
    return ui_->inputPathEdit;
  }
  if (row(ui_->outputLabel, ui_->outputPathEdit, ui_->browseOutputButton).contains(pos)) {
    return ui_->outputPathEdit;
  }
  return nullptr;
}

void CConvertDlg::dragEnterEvent(QDragEnterEvent* event) {
  if (DroppedFile(event->mimeData())) event->acceptProposedAction();
}

void CConvertDlg::dragMoveEvent(QDragMoveEvent* event) {
  if (DroppedFile(event->mimeData()) && PathFieldAt(event->position().toPoint()) != nullptr) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void CConvertDlg::dropEvent(QDropEvent* event) {
  std::optional<QString> file = DroppedFile(event->mimeData());
  QLineEdit* field = PathFieldAt(event->position().toPoint());
  if (!file || field == nullptr) return;
  SetPath(field, *file);
  event->acceptProposedAction();
}

bool CConvertDlg::eventFilter(QObject* watched, QEvent* event) {
  auto* field = qobject_cast<QLineEdit*>(watched);
  if (field == nullptr) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (DroppedFile(drag->mimeData())) {
        drag->acceptProposedAction();
      } else {
        drag->ignore();  // text and anything else are not dropped into a path
      }
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (std::optional<QString> file = DroppedFile(drop->mimeData())) {
        SetPath(field, *file);
        drop->acceptProposedAction();
      }
      return true;
    }
    default:
      return QDialog::eventFilter(watched, event);
  }
}

#ifdef Q_OS_WIN
bool CConvertDlg::nativeEvent(const QByteArray& type, void* message, qintptr* result) {
  MSG* msg = static_cast<MSG*>(message);
  if (msg->message == WM_SYSCOMMAND && (msg->wParam & 0xFFF0) == kAboutCommand) {
    OnAbout();
    *result = 0;
    return true;
  }
  return QDialog::nativeEvent(type, message, result);
}
#endif

}  // namespace miravel
