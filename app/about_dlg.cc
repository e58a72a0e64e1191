#include "app/about_dlg.h"

#include <QPixmap>

#include "app/dialog_units.h"
#include "ui_about_dlg.h"

namespace miravel {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent), ui_(new Ui::AboutDlg) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFont(DialogFont());
  ui_->iconLabel->setPixmap(QPixmap(QStringLiteral(":/miravel/miravel-32.png")));
  ApplyDialogUnits(this);
}

CAboutDlg::~CAboutDlg() = default;

}  // namespace miravel
