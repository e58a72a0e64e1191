// What a conversion request needs of the window it runs in: the dialog's
// fields, the two lists' selections, a message box and the focus. The
// dialog and the command line each implement it.
#ifndef MIRAVEL_REQUEST_REQUEST_UI_H_
#define MIRAVEL_REQUEST_REQUEST_UI_H_

#include <string>

namespace miravel {

// The dialog's fields that data exchange fills from its controls.
struct DialogFields {
  int m_nMode = -1;  // -1 none, 0 Zaurus to Organizer 97, 1 the other way
  std::string m_strInputPath;
  std::string m_strOutputPath;
  int m_bPI3000 = 0;
};

// How a request ended, for a front end that reports more than a message
// (the command line's exit code).
enum class Outcome {
  kConverted,
  kCheckFailed,
  kInputOpenFailed,
  kOutputOpenFailed,
  kHeaderMismatch,
  kMalformedRecord,
  kNotSupported,
  kFileFailure,
};

inline constexpr int kFlagsNone = 0;
inline constexpr int kFlagsExclamation = 48;

struct Message {
  std::string text;   // UTF-8
  std::string title;  // UTF-8
  int flags = kFlagsNone;
  bool beep = false;  // beep before the box is shown
  Outcome outcome = Outcome::kConverted;
};

class RequestUi {
 public:
  virtual ~RequestUi() = default;

  // Reads the controls into the fields (data exchange inward).
  virtual DialogFields ReadFields() = 0;
  // Writes the fields into the controls (data exchange outward).
  virtual void WriteFields(const DialogFields& fields) = 0;
  // Selection index of the link software list (1006), -1 for none.
  virtual int LinkSoftSelection() = 0;
  // Selection index of the data type list (1004), -1 for none.
  virtual int DataTypeSelection() = 0;
  // Beeps when asked, then shows the message modally.
  virtual void ShowMessage(const Message& message) = 0;
  // Moves the focus to the input field (1002).
  virtual void FocusInputField() = 0;
};

}  // namespace miravel

#endif  // MIRAVEL_REQUEST_REQUEST_UI_H_
