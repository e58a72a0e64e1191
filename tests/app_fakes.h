// Stand-ins for the dialog's message box and file dialogs, for the tests
// that drive the real dialog, and typing as a user types.
#ifndef MIRAVEL_TESTS_APP_FAKES_H_
#define MIRAVEL_TESTS_APP_FAKES_H_

#include <QString>
#include <QtTest>
#include <optional>
#include <vector>

#include "app/file_chooser.h"
#include "app/message_sink.h"

namespace miravel::testing {

struct Shown {
  QString text, title;
  int flags;
  bool beeped;  // a beep came just before this message
};

class RecordingSink : public MessageSink {
 public:
  void Beep() override { beep_pending = true; }
  void Show(QWidget* owner, const QString& text, const QString& title, int flags) override {
    QVERIFY(owner != nullptr);
    shown.push_back({text, title, flags, beep_pending});
    beep_pending = false;
  }
  std::vector<Shown> shown;
  bool beep_pending = false;
};

class AnsweringChooser : public FileChooser {
 public:
  std::optional<QString> OpenFile(QWidget*) override {
    ++asked;
    return answer;
  }
  std::optional<QString> SaveFile(QWidget*) override {
    ++asked;
    return answer;
  }
  std::optional<QString> answer;
  int asked = 0;
};

inline void TypeText(QWidget* w, const QString& text) {
  for (QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), {});
}


}  // namespace miravel::testing

#endif  // MIRAVEL_TESTS_APP_FAKES_H_
