// The About box, template 100.
#ifndef MIRAVEL_APP_ABOUT_DLG_H_
#define MIRAVEL_APP_ABOUT_DLG_H_

#include <QDialog>
#include <memory>

namespace Ui {
class AboutDlg;
}

namespace miravel {

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
  // Defined in the .cc file, where Ui::AboutDlg is a complete type; unique_ptr cannot delete it
  // from the forward declaration alone.
  ~CAboutDlg() override;
  Ui::AboutDlg& ui() { return *ui_; }

 private:
  std::unique_ptr<Ui::AboutDlg> ui_;
};

}  // namespace miravel

#endif  // MIRAVEL_APP_ABOUT_DLG_H_
