#include "app/about_dlg.h"

#include <QPixmap>

#include "app/dialog_units.h"
#include "miravel_version.h"
#include "ui_about_dlg.h"

namespace miravel {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent), ui_(new Ui::AboutDlg) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFont(DialogFont());
  ui_->iconLabel->setPixmap(QPixmap(QStringLiteral(":/miravel/miravel-32.png")));
  ui_->versionLabel->setText(QStringLiteral("Miravel Version " MIRAVEL_VERSION));
  ui_->noticeLine3->setText(QStringLiteral(MIRAVEL_COPYRIGHT));
  ApplyDialogUnits(this);
}

CAboutDlg::~CAboutDlg() = default;

}  // namespace miravel
