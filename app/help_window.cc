/*
 * Shows the bundled help page in a text browser that fills the window, and converts rectangles for
 * the model's placement function.
 */
#include "app/help_window.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "app/model/dialog_model.h"


namespace miravel {

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent), browser_(new QTextBrowser(this)) {
  setWindowTitle(QStringLiteral("Miravel ヘルプ"));
  // Closing deletes the window, so it has to be created with new, and an owner needs a pointer
  // that notices the deletion.
  setAttribute(Qt::WA_DeleteOnClose);
  browser_->setOpenExternalLinks(false);
  browser_->setSource(QUrl(QStringLiteral("qrc:/miravel/help.html")));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  resize(WantedSize());
}

QSize HelpWindow::WantedSize() { return {kHelpWidth, kHelpHeight}; }

QRect PlaceBeside(const QRect& dialog, const QRect& screen, QSize wanted, int narrowest) {
  auto rect = [](const QRect& r) { return ScreenRect{r.x(), r.y(), r.width(), r.height()}; };
  // Not a recursion: the ScreenRect and int arguments select the model's overload.
  ScreenRect place = PlaceBeside(rect(dialog), rect(screen), wanted.width(), wanted.height(), narrowest);
  return {place.x, place.y, place.width, place.height};
}

}  // namespace miravel
