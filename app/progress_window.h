// The modal window of a long conversion: how far it has come, and 中止.
// It closes itself when the run ends; 中止, Escape and its close button
// cancel the run and wait for it to stop.
#ifndef MIRAVEL_APP_PROGRESS_WINDOW_H_
#define MIRAVEL_APP_PROGRESS_WINDOW_H_

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace miravel {

class RequestRun;

class ProgressWindow : public QDialog {
  Q_OBJECT

 public:
  ProgressWindow(RequestRun& run, QWidget* parent);
  ~ProgressWindow() override;

  int exec() override;
  QPushButton* cancel_button() const { return cancel_; }
  QLabel* records_label() const { return records_; }

 protected:
  void reject() override;

 private:
  void Update();

  RequestRun& run_;
  QLabel* records_;
  QLabel* bytes_;
  QProgressBar* bar_;
  QPushButton* cancel_;
  QTimer* timer_;
};

}  // namespace miravel

#endif  // MIRAVEL_APP_PROGRESS_WINDOW_H_
