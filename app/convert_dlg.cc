#include "app/convert_dlg.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include "app/about_dlg.h"
#include "app/dialog_request_ui.h"
#include "app/dialog_units.h"
#include "app/help_window.h"
#include "app/system_menu.h"
#include "convert/choices.h"
#include "ui_convert_dlg.h"


// The resources live in a static library, whose registration the linker
// would otherwise drop.
static void InitResources() { Q_INIT_RESOURCE(miravel); }

namespace miravel {
namespace {

constexpr unsigned kAboutCommand = 0x0010;

QString Label(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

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

  // The lists hold the converter table's choices; no entry is selected
  // until the user picks one.
  for (const Choice<LinkFormat>& c : kLinkFormats) ui_->linkSoftList->addItem(Label(c.label));
  for (const Choice<DataType>& c : kDataTypes) ui_->dataTypeList->addItem(Label(c.label));
  ui_->toOrganizerButton->setText(Label(FindChoice(Direction::kToOrganizer)->label));
  ui_->toZaurusButton->setText(Label(FindChoice(Direction::kToZaurus)->label));
  ui_->linkSoftList->setCurrentIndex(-1);
  ui_->dataTypeList->setCurrentIndex(-1);

  ui_->toOrganizerButton->SetPartner(ui_->toZaurusButton);
  ui_->toZaurusButton->SetPartner(ui_->toOrganizerButton);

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

  // The About entry: in the system menu where the platform has one, and
  // everywhere in the dialog's context menu, which Shift+F10 and the Menu
  // key open on any control, and on Alt+A, a key the template leaves free.
  const QString about = QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(Miravel) (&A)...");
  AppendToSystemMenu(this, about, kAboutCommand, [this] { OnAbout(); });
  about_action_ = new QAction(about, this);
  about_action_->setObjectName(QStringLiteral("aboutAction"));
  about_action_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_A));
  connect(about_action_, &QAction::triggered, this, &CConvertDlg::OnAbout);
  addAction(about_action_);
  setContextMenuPolicy(Qt::ActionsContextMenu);
  for (QWidget* control : findChildren<QWidget*>()) {
    if (control->focusPolicy() != Qt::NoFocus) control->installEventFilter(this);
  }

  setWindowIcon(m_hIcon);
  UpdateData(false);
  ui_->linkSoftList->setFocus(Qt::OtherFocusReason);
}

void CConvertDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ShowFocus();
}

void CConvertDlg::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // After Qt's own handling of the activation, which forgets it again.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    QTimer::singleShot(0, this, &CConvertDlg::ShowFocus);
  }
}

void CConvertDlg::ShowFocus() {
  // The focus is shown at once, not only after a key is pressed: a window
  // that is shown or activated forgets the keyboard, so it is told here.
  setAttribute(Qt::WA_KeyboardFocusChange);
  if (QWidget* focus = focusWidget()) focus->update();
}

void CConvertDlg::DoDataExchange(bool save) {
  if (save) {
    m_nMode = ui_->toOrganizerButton->isChecked() ? 0 : ui_->toZaurusButton->isChecked() ? 1 : -1;
    m_strInputPath = ui_->inputPathEdit->text();
    m_strOutputPath = ui_->outputPathEdit->text();
    m_bPI3000 = ui_->pi3000Check->isChecked() ? 1 : 0;
    return;
  }
  ui_->toOrganizerButton->setChecked(m_nMode == 0);
  ui_->toZaurusButton->setChecked(m_nMode == 1);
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
  settings.link = ChoiceAt<LinkFormat>(ui_->linkSoftList->currentIndex());
  settings.data_type = ChoiceAt<DataType>(ui_->dataTypeList->currentIndex());
  settings.direction = ChoiceAt<Direction>(m_nMode);
  // Paths go to the file layer in the platform's own file name encoding.
  settings.input_path = QFile::encodeName(m_strInputPath).toStdString();
  settings.output_path = QFile::encodeName(m_strOutputPath).toStdString();
  settings.pi3000 = m_bPI3000 != 0;
  DialogRequestUi ui(*this, *sink_);
  RunRequest(settings, ui, DefaultEnv());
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
  if (help_ == nullptr) {
    help_ = new HelpWindow(this);
    // Beside the dialog, so that both stay in sight.
    if (QScreen* on = screen()) {
      QRect place = PlaceBeside(frameGeometry(), on->availableGeometry(), HelpWindow::WantedSize());
      help_->resize(place.size());
      help_->move(place.topLeft());
    }
  }
  help_->show();
  help_->raise();
  help_->activateWindow();
}

void CConvertDlg::ShowContextMenu(QWidget* control, QContextMenuEvent* event) {
  // An edit field keeps its own entries (undo, cut, paste...) above About.
  auto* field = qobject_cast<QLineEdit*>(control);
  std::unique_ptr<QMenu> menu(field != nullptr ? field->createStandardContextMenu() : new QMenu(this));
  if (!menu->isEmpty()) menu->addSeparator();
  menu->addAction(about_action_);
  menu->exec(event->globalPos());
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
  if (event->type() == QEvent::ContextMenu) {
    ShowContextMenu(qobject_cast<QWidget*>(watched), static_cast<QContextMenuEvent*>(event));
    return true;
  }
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


}  // namespace miravel
