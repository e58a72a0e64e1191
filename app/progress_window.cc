/*
 * Shows a running conversion and closes itself when that ends. exec() starts a timer that asks the
 * run every 100 ms: while it goes on, Update redraws the texts and the bar from its latest
 * progress; once it is done, accept() ends the dialog. Cancelling asks the run to stop and leaves
 * the closing to that same timer.
 */
#include "app/progress_window.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/model/dialog_model.h"
#include "app/model/request_run.h"

namespace miravel {
namespace {

QString Text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

ProgressWindow::ProgressWindow(RequestRun& run, QWidget* parent)
    : QDialog(parent),
      run_(run),
      records_(new QLabel(this)),
      bytes_(new QLabel(this)),
      bar_(new QProgressBar(this)),
      cancel_(new QPushButton(Text(kCancelLabel), this)),
      timer_(new QTimer(this)) {
  setWindowTitle(Text(kProgressTitle));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setObjectName(QStringLiteral("progressWindow"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(Text(kProgressHeading), this));
  layout->addWidget(records_);
  layout->addWidget(bytes_);
  layout->addWidget(bar_);
  layout->addWidget(cancel_, 0, Qt::AlignRight);
  bar_->setRange(0, 100);
  // Otherwise the dialog would make it the button Enter presses, and a stray Enter would cancel
  // the run.
  cancel_->setAutoDefault(false);
  connect(cancel_, &QPushButton::clicked, this, &ProgressWindow::reject);
  connect(timer_, &QTimer::timeout, this, [this] {
    if (run_.done()) {
      timer_->stop();
      accept();
    } else {
      Update();
    }
  });
  Update();
  setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0")) * 36);
}

ProgressWindow::~ProgressWindow() = default;

int ProgressWindow::exec() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  timer_->start(100);
  int result = QDialog::exec();
  QApplication::restoreOverrideCursor();
  return result;
}

void ProgressWindow::Update() {
  ProgressText text = DescribeProgress(run_.progress());
  records_->setText(Text(text.records));
  bytes_->setText(Text(text.bytes));
  bar_->setRange(0, text.percent < 0 ? 0 : 100);  // no size known: a busy bar
  if (text.percent >= 0) bar_->setValue(text.percent);
}

// QDialog brings Escape and the close button here too. The base reject() is not called, since it
// would hide the window while the run is still stopping; a second call changes nothing more.
void ProgressWindow::reject() {
  // The window stays until the run has stopped; the timer closes it.
  run_.Cancel();
  cancel_->setEnabled(false);
}

}  // namespace miravel
