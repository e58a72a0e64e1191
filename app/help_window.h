// Miravel's own help: a window showing the bundled Japanese help page.
#ifndef MIRAVEL_APP_HELP_WINDOW_H_
#define MIRAVEL_APP_HELP_WINDOW_H_

#include <QDialog>

class QTextBrowser;

namespace miravel {

class HelpWindow : public QDialog {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);
  QTextBrowser* browser() const { return browser_; }

 private:
  QTextBrowser* browser_;
};

}  // namespace miravel

#endif  // MIRAVEL_APP_HELP_WINDOW_H_
