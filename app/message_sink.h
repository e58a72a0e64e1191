// Where the dialog's messages go: a beep and a modal message box, or, in
// tests, a record of them.
#ifndef MIRAVEL_APP_MESSAGE_SINK_H_
#define MIRAVEL_APP_MESSAGE_SINK_H_

#include <QString>

class QWidget;

namespace miravel {

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void Beep() = 0;
  // Modal over `owner`; flags 48 carry the exclamation icon, 0 none.
  virtual void Show(QWidget* owner, const QString& text, const QString& title, int flags) = 0;
};

class QtMessageSink : public MessageSink {
 public:
  void Beep() override;
  void Show(QWidget* owner, const QString& text, const QString& title, int flags) override;
};

}  // namespace miravel

#endif  // MIRAVEL_APP_MESSAGE_SINK_H_
