// What a conversion request needs of its front end: a place to show one
// message, and the dialog's step after a header mismatch.
#ifndef MIRAVEL_REQUEST_REQUEST_UI_H_
#define MIRAVEL_REQUEST_REQUEST_UI_H_

#include "request/outcomes.h"

namespace miravel {

class RequestUi {
 public:
  virtual ~RequestUi() = default;
  // Beeps when the message asks for it, then shows it.
  virtual void ShowMessage(const Message& message) = 0;
  // Once the header-mismatch message is closed: the dialog empties its
  // input field and moves the focus there.
  virtual void AfterHeaderMismatch() {}
};

}  // namespace miravel

#endif  // MIRAVEL_REQUEST_REQUEST_UI_H_
