// The application: it runs the main dialog modally, and the program ends
// when the dialog does.
#ifndef MIRAVEL_APP_CONVERT_APP_H_
#define MIRAVEL_APP_CONVERT_APP_H_

namespace miravel {

class CConvertApp {
 public:
  // Runs the dialog to its end; returns false, as there is nothing more
  // to run.
  bool InitInstance();
};

}  // namespace miravel

#endif  // MIRAVEL_APP_CONVERT_APP_H_
