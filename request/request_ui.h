// What a conversion request needs of its front end: a place to show one
// message, where it is read, the dialog's step after a header mismatch,
// and a place to show how far a long run has come.
#ifndef MIRAVEL_REQUEST_REQUEST_UI_H_
#define MIRAVEL_REQUEST_REQUEST_UI_H_

#include "convert/options.h"
#include "request/outcomes.h"

namespace miravel {

class RequestUi {
 public:
  virtual ~RequestUi() = default;
  // Beeps when the message asks for it, then shows it.
  virtual void ShowMessage(const Message& message) = 0;
  // Where the messages are read, for the advice they give.
  virtual Front front() const = 0;
  // Once the header-mismatch message is closed: the dialog empties its
  // input field and moves the focus there.
  virtual void AfterHeaderMismatch() {}
  // How far the conversion or check has come, told on the thread that
  // runs the request, a few times a megabyte.
  virtual void ShowProgress(const Progress&) {}
  // A warning beside the result, shown before it where the front shows
  // warnings at all.
  virtual void ShowWarning(const Message&) {}
};

}  // namespace miravel

#endif  // MIRAVEL_REQUEST_REQUEST_UI_H_
