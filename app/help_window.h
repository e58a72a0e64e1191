// Miravel's own help: a window showing the bundled Japanese help page.
#ifndef MIRAVEL_APP_HELP_WINDOW_H_
#define MIRAVEL_APP_HELP_WINDOW_H_

#include <QDialog>
#include <QRect>

class QTextBrowser;

namespace miravel {

// Where the help goes (the dialog model's PlaceBeside), in Qt's terms.
QRect PlaceBeside(const QRect& dialog, const QRect& screen, QSize wanted, int narrowest = 320);

class HelpWindow : public QDialog {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);
  // The size it would take if the screen allowed.
  static QSize WantedSize();
  QTextBrowser* browser() const { return browser_; }

 private:
  QTextBrowser* browser_;
};

}  // namespace miravel

#endif  // MIRAVEL_APP_HELP_WINDOW_H_
