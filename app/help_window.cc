#include "app/help_window.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace miravel {

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent), browser_(new QTextBrowser(this)) {
  setWindowTitle(QStringLiteral("Miravel ヘルプ"));
  setAttribute(Qt::WA_DeleteOnClose);
  browser_->setOpenExternalLinks(false);
  browser_->setSource(QUrl(QStringLiteral("qrc:/miravel/help.html")));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  resize(WantedSize());
}

QRect PlaceBeside(const QRect& dialog, const QRect& screen, QSize wanted, int narrowest) {
  constexpr int kGap = 8;
  QSize size = wanted.boundedTo(screen.size());
  int right_room = screen.right() - dialog.right() - kGap;
  int left_room = dialog.left() - screen.left() - kGap;
  bool right = right_room >= left_room;
  int room = std::max(right ? right_room : left_room, 0);
  size.setWidth(std::min(size.width(), std::max(room, std::min(narrowest, screen.width()))));
  int x = right ? std::min(dialog.right() + kGap + 1, screen.right() - size.width() + 1)
                : std::max(dialog.left() - kGap - size.width(), screen.left());
  int y = std::clamp(dialog.top(), screen.top(), screen.bottom() - size.height() + 1);
  return {QPoint(x, y), size};
}

}  // namespace miravel
