#include "app/help_window.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace miravel {

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent), browser_(new QTextBrowser(this)) {
  setWindowTitle(QStringLiteral("Miravel ヘルプ"));
  setAttribute(Qt::WA_DeleteOnClose);
  browser_->setOpenExternalLinks(false);
  browser_->setSource(QUrl(QStringLiteral("qrc:/miravel/help.html")));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  resize(560, 620);
}

}  // namespace miravel
