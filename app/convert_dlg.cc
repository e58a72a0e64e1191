#include "app/convert_dlg.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include "app/about_dlg.h"
#include "app/dialog_units.h"
#include "app/help_window.h"
#include "app/preview_window.h"
#include "app/progress_window.h"
#include "ui_convert_dlg.h"


// The resources live in a static library, whose registration the linker
// would otherwise drop.
static void InitResources() { Q_INIT_RESOURCE(miravel); }

namespace miravel {
namespace {

// The length is passed along because a string_view need not end in a null character.
QString Label(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QIcon ProgramIcon() {
  // Has to come before the first use of a ":/miravel" path. As icon_ is set in the constructor's
  // initialiser list, the resources are also registered before setupUi runs.
  InitResources();
  QIcon icon;
  icon.addFile(QStringLiteral(":/miravel/miravel-16.png"), QSize(16, 16));
  icon.addFile(QStringLiteral(":/miravel/miravel-32.png"), QSize(32, 32));
  return icon;
}

}  // namespace

QPoint IconOrigin(QSize client, QSize icon) {
  ScreenRect place = IconPlace(client.width(), client.height(), icon.width(), icon.height());
  return {place.x, place.y};
}

// Null data, no URL, several URLs, a remote URL and a directory all give nothing. Whether the file
// exists is not tested, so a path to a missing file is returned like any other.
std::optional<QString> DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return std::nullopt;
  const QUrl url = data->urls().first();
  if (!url.isLocalFile()) return std::nullopt;
  QFileInfo info(url.toLocalFile());
  if (info.isDir()) return std::nullopt;
  return info.absoluteFilePath();
}

CConvertDlg::CConvertDlg(MessageSink* sink, FileChooser* chooser, QWidget* parent, Env* env)
    : QDialog(parent),
      ui_(new Ui::ConvertDlg),
      env_(env != nullptr ? *env : DefaultEnv()),
      icon_(ProgramIcon()) {
  // A default is created only where the caller passed null. A sink, chooser or Env passed in stays
  // the caller's and has to outlive the dialog, which keeps only a pointer or a reference to it.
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

  for (std::string_view item : DialogModel::LinkItems()) ui_->linkSoftList->addItem(Label(item));
  for (std::string_view item : DialogModel::DataTypeItems()) ui_->dataTypeList->addItem(Label(item));
  ui_->toOrganizerButton->setText(Label(DialogModel::DirectionLabel(Direction::kToOrganizer)));
  ui_->toZaurusButton->setText(Label(DialogModel::DirectionLabel(Direction::kToZaurus)));
  ui_->toOrganizerButton->SetPartner(ui_->toZaurusButton);
  ui_->toZaurusButton->SetPartner(ui_->toOrganizerButton);

  // Every change of a control reaches the model at once; writing the
  // model back into the controls reaches nothing.
  connect(ui_->linkSoftList, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!showing_) model_.SelectLink(index);
  });
  connect(ui_->dataTypeList, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!showing_) model_.SelectDataType(index);
  });
  connect(ui_->pi3000Check, &QCheckBox::toggled, this, [this](bool on) {
    if (!showing_) model_.SetPi3000(on);
  });
  connect(ui_->toOrganizerButton, &QPushButton::clicked, this,
          [this] { OnPressDirection(Direction::kToOrganizer); });
  connect(ui_->toZaurusButton, &QPushButton::clicked, this, [this] { OnPressDirection(Direction::kToZaurus); });
  connect(ui_->inputPathEdit, &QLineEdit::textChanged, this,
          [this](const QString& text) { OnChangePath(PathField::kInput, text); });
  connect(ui_->outputPathEdit, &QLineEdit::textChanged, this,
          [this](const QString& text) { OnChangePath(PathField::kOutput, text); });
  connect(ui_->executeButton, &QPushButton::clicked, this, &CConvertDlg::OnExecute);
  connect(ui_->exitButton, &QPushButton::clicked, this, &CConvertDlg::reject);
  connect(ui_->helpButton, &QPushButton::clicked, this, &CConvertDlg::OnHelp);
  connect(ui_->browseInputButton, &QPushButton::clicked, this, &CConvertDlg::OnBrowseInput);
  connect(ui_->browseOutputButton, &QPushButton::clicked, this, &CConvertDlg::OnBrowseOutput);

  // Dropping a file on a path row fills its field, as browsing does.
  setAcceptDrops(true);
  ui_->inputPathEdit->installEventFilter(this);
  ui_->outputPathEdit->installEventFilter(this);

  // The About entry: in the dialog's context menu, which a right click,
  // Shift+F10 and the Menu key open on any control, and on Alt+A, a key
  // the template leaves free.
  about_action_ = new QAction(Label(kAboutEntry), this);
  about_action_->setObjectName(QStringLiteral("aboutAction"));
  about_action_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_A));
  connect(about_action_, &QAction::triggered, this, &CConvertDlg::OnAbout);
  addAction(about_action_);
  // The preview: in the same menu, and on Alt+V, which nothing else takes.
  preview_action_ = new QAction(Label(kPreviewEntry), this);
  preview_action_->setObjectName(QStringLiteral("previewAction"));
  preview_action_->setShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(kPreviewKey)));
  connect(preview_action_, &QAction::triggered, this, &CConvertDlg::OnPreview);
  insertAction(about_action_, preview_action_);
  setContextMenuPolicy(Qt::ActionsContextMenu);
  for (QWidget* control : findChildren<QWidget*>()) {
    if (control->focusPolicy() != Qt::NoFocus) control->installEventFilter(this);
  }

  setWindowIcon(icon_);
  ShowState();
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

QLineEdit* CConvertDlg::PathEdit(PathField field) const {
  return field == PathField::kInput ? ui_->inputPathEdit : ui_->outputPathEdit;
}

// The setters below emit their signals before they return, so showing_ has to be true throughout.
// Restoring the earlier value, not plain false, keeps the guard up for an outer call if calls
// nest.
void CConvertDlg::ShowState() {
  bool was = std::exchange(showing_, true);
  ui_->linkSoftList->setCurrentIndex(model_.link_index());
  ui_->dataTypeList->setCurrentIndex(model_.data_type_index());
  ui_->toOrganizerButton->setChecked(model_.direction() == Direction::kToOrganizer);
  ui_->toZaurusButton->setChecked(model_.direction() == Direction::kToZaurus);
  ui_->pi3000Check->setChecked(model_.pi3000());
  for (PathField field : {PathField::kInput, PathField::kOutput}) {
    QString text = QString::fromStdString(model_.path(field));
    // Rewriting an unchanged text would move the caret.
    if (PathEdit(field)->text() != text) PathEdit(field)->setText(text);
  }
  showing_ = was;
}

// With the tab reason a line edit selects its whole text on gaining focus, so typing replaces the
// path.
void CConvertDlg::FocusPath(PathField field) { PathEdit(field)->setFocus(Qt::TabFocusReason); }

void CConvertDlg::ShowMessage(const Message& message) {
  // The beep goes first because the real sink's Show returns only when the box is closed.
  if (message.beep) sink_->Beep();
  sink_->Show(this, QString::fromStdString(message.text), QString::fromStdString(message.title),
              message.flags);
}

// exec() runs a nested event loop, so the window keeps painting while the caller waits here. The
// window lives on the stack and refers to nothing after the return.
void CConvertDlg::WaitWithProgress(RequestRun& run) {
  ProgressWindow window(run, this);
  window.exec();
}

std::string CConvertDlg::FileName(const std::string& text) {
  // The platform's own file name encoding.
  return QFile::encodeName(QString::fromStdString(text)).toStdString();
}

void CConvertDlg::OnChangePath(PathField field, const QString& text) {
  if (!showing_) model_.SetPath(field, text.toStdString());
}

// ModeButton does not change its checked state on a click, so ShowState is what makes the press
// visible, on both buttons.
void CConvertDlg::OnPressDirection(Direction direction) {
  model_.PressDirection(direction);
  ShowState();
}

// DialogView is a private base, so only code inside the class can pass the dialog as a view like
// this.
void CConvertDlg::OnExecute() { model_.Execute(*this, env_); }

// The model is written first. ShowState then changes the edit field under showing_, so
// OnChangePath does not store the path a second time.
void CConvertDlg::SetPath(PathField field, const QString& path) {
  model_.SetPath(field, path.toStdString());
  ShowState();
}

void CConvertDlg::OnBrowseInput() {
  // A cancelled chooser returns nothing, and the field and the model keep their old path.
  if (std::optional<QString> path = chooser_->OpenFile(this)) SetPath(PathField::kInput, *path);
}

void CConvertDlg::OnBrowseOutput() {
  if (std::optional<QString> path = chooser_->SaveFile(this)) SetPath(PathField::kOutput, *path);
}

void CConvertDlg::OnHelp() {
  if (help_ == nullptr) {
    help_ = new HelpWindow(this);
    // Beside the dialog, so that both stay in sight.
    if (QScreen* on = screen()) {
      QRect place = PlaceBeside(frameGeometry(), on->availableGeometry(), HelpWindow::WantedSize());
      // The place is the frame's; the help's own frame is taken as the
      // dialog's, before it has one.
      help_->resize(place.size() - (frameGeometry().size() - geometry().size()));
      help_->move(place.topLeft());
    }
  }
  help_->show();
  help_->raise();
  help_->activateWindow();
}

void CConvertDlg::ShowContextMenu(QWidget* control, QPoint global_pos) {
  // An edit field keeps its own entries (undo, cut, paste...) above About.
  auto* field = qobject_cast<QLineEdit*>(control);
  std::unique_ptr<QMenu> menu(field != nullptr ? field->createStandardContextMenu() : new QMenu(this));
  if (!menu->isEmpty()) menu->addSeparator();
  menu->addAction(preview_action_);
  menu->addAction(about_action_);
  menu->exec(global_pos);
}

void CConvertDlg::OnPreview() {
  std::unique_ptr<PreviewModel> preview = model_.Preview(*this, env_);
  if (preview == nullptr) return;
  PreviewWindow window(std::move(preview), this);
  window.exec();
}

void CConvertDlg::OnAbout() {
  CAboutDlg about(this);
  about.exec();
}

// Calls the base class by name, since reject() is overridden to call OnCancel and would recurse
// without end. QDialog::reject then goes on to done().
void CConvertDlg::OnCancel() { QDialog::reject(); }

void CConvertDlg::done(int result) {
  if (help_ != nullptr) help_->close();  // the help goes with the program
  QDialog::done(result);
}

void CConvertDlg::paintEvent(QPaintEvent* event) {
  // Only a minimised dialog has its icon drawn here; in any other state Qt paints as usual.
  if (!isMinimized()) {
    QDialog::paintEvent(event);
    return;
  }
  QPainter painter(this);
  QSize icon(32, 32);
  painter.drawPixmap(IconOrigin(size(), icon), icon_.pixmap(icon));
}

// Each row is the smallest rectangle around its label, edit field and button, so the gaps between
// them count too. If the rows overlapped, input would win, being tested first.
std::optional<PathField> CConvertDlg::PathFieldAt(QPoint pos) const {
  auto row = [](QWidget* a, QWidget* b, QWidget* c) {
    return a->geometry().united(b->geometry()).united(c->geometry());
  };
  if (row(ui_->inputLabel, ui_->inputPathEdit, ui_->browseInputButton).contains(pos)) {
    return PathField::kInput;
  }
  if (row(ui_->outputLabel, ui_->outputPathEdit, ui_->browseOutputButton).contains(pos)) {
    return PathField::kOutput;
  }
  return std::nullopt;
}

void CConvertDlg::dragEnterEvent(QDragEnterEvent* event) {
  // The whole dialog accepts a suitable file on entry, wherever the pointer is. Refusing here
  // would stop the move events by which dragMoveEvent follows the pointer to a row.
  if (DroppedFile(event->mimeData())) event->acceptProposedAction();
}

void CConvertDlg::dragMoveEvent(QDragMoveEvent* event) {
  if (DroppedFile(event->mimeData()) && PathFieldAt(event->position().toPoint())) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void CConvertDlg::dropEvent(QDropEvent* event) {
  std::optional<QString> file = DroppedFile(event->mimeData());
  std::optional<PathField> field = PathFieldAt(event->position().toPoint());
  // Without a usable file or a row under the pointer, the drop is left unaccepted and the model
  // unchanged.
  if (!file || !field) return;
  SetPath(*field, *file);
  event->acceptProposedAction();
}

// Returning true ends the event here; the base class call lets it go on to the control. Menu
// requests are handled for each filtered control, drags and drops for the two path fields only.
bool CConvertDlg::eventFilter(QObject* watched, QEvent* event) {
  auto* control = qobject_cast<QWidget*>(watched);
  if (event->type() == QEvent::ContextMenu) {
    ShowContextMenu(control, static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  // Shift+F10 is the keyboard's context menu as much as the Menu key is.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // The modifiers have to be exactly Shift: plain F10 or Ctrl+Shift+F10 goes on to the control.
    if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
      // A key press carries no pointer position, so the menu opens at the control's centre.
      ShowContextMenu(control, control->mapToGlobal(control->rect().center()));
      return true;
    }
  }
  std::optional<PathField> field;
  if (watched == ui_->inputPathEdit) field = PathField::kInput;
  if (watched == ui_->outputPathEdit) field = PathField::kOutput;
  if (!field) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // This cast serves both cases, because QDragEnterEvent derives from QDragMoveEvent.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (DroppedFile(drag->mimeData())) {
        drag->acceptProposedAction();
      } else {
        drag->ignore();  // text and anything else are not dropped into a path
      }
      // Handled even when refused; otherwise the line edit would see the event and accept dragged
      // text.
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (std::optional<QString> file = DroppedFile(drop->mimeData())) {
        SetPath(*field, *file);
        drop->acceptProposedAction();
      }
      return true;
    }
    default:
      return QDialog::eventFilter(watched, event);
  }
}

}  // namespace miravel
