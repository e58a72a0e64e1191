/*
 * Fills the About box once, at construction, with the strings that About() returns. The font has
 * to be set before ApplyDialogUnits, which measures it to place the controls.
 */
#include "app/about_dlg.h"

#include <QPixmap>

#include "app/model/dialog_model.h"
#include "app/dialog_units.h"
#include "ui_about_dlg.h"

namespace miravel {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent), ui_(new Ui::AboutDlg) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFont(DialogFont());
  // The image is a Qt resource. The main dialog's constructor registers the resources, so they are
  // there before OnAbout opens this box.
  ui_->iconLabel->setPixmap(QPixmap(QStringLiteral(":/miravel/miravel-32.png")));
  const AboutText text = About();
  setWindowTitle(QString::fromStdString(text.title));
  ui_->versionLabel->setText(QString::fromStdString(text.version));
  // The notices are read by index, so About() has to supply at least three.
  ui_->noticeLine1->setText(QString::fromStdString(text.notices[0]));
  ui_->noticeLine2->setText(QString::fromStdString(text.notices[1]));
  ui_->noticeLine3->setText(QString::fromStdString(text.notices[2]));
  ApplyDialogUnits(this);
  // A picture control takes its icon's size, as the platform's does.
  ui_->iconLabel->resize(ui_->iconLabel->size().expandedTo(ui_->iconLabel->pixmap().size()));
}

CAboutDlg::~CAboutDlg() = default;

}  // namespace miravel
