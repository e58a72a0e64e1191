// Miravel's own help: a window showing the bundled Japanese help page.
#ifndef MIRAVEL_APP_HELP_WINDOW_H_
#define MIRAVEL_APP_HELP_WINDOW_H_

#include <QDialog>
#include <QRect>

class QTextBrowser;

namespace miravel {

// Where the help goes: beside the dialog, on the side with more room, as
// wide as it wants to be where that room allows, never larger than the
// screen, and over the dialog only where no side leaves `narrowest`.
QRect PlaceBeside(const QRect& dialog, const QRect& screen, QSize wanted, int narrowest = 320);

class HelpWindow : public QDialog {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);
  // The size it would take if the screen allowed.
  static QSize WantedSize() { return {560, 620}; }
  QTextBrowser* browser() const { return browser_; }

 private:
  QTextBrowser* browser_;
};

}  // namespace miravel

#endif  // MIRAVEL_APP_HELP_WINDOW_H_
