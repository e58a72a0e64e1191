#include <QApplication>

#include <cstdio>
#include <cstring>

#include "app/convert_app.h"
#include "app/dialog_units.h"
#include "app/translations.h"
#include "miravel_version.h"

namespace {

constexpr char kHelp[] =
    "Usage: miravel [--help | --version]\n"
    "Opens the Miravel dialog, which converts schedules, anniversaries and action\n"
    "lists between the Zaurus link software's CSV and Organizer 97's CSV, or\n"
    "exports them as iCalendar. miravel-convert does the same from the command line.\n";

// --help and --version are answered before Qt is started, so they need no
// display.
bool Answered(int argc, char** argv, int* code) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      *code = std::fputs(kHelp, stdout) < 0 || std::fflush(stdout) != 0 ? 1 : 0;
      return true;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      *code = std::printf("miravel %s\n", MIRAVEL_VERSION) < 0 || std::fflush(stdout) != 0 ? 1 : 0;
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  int code;
  if (Answered(argc, argv, &code)) return code;
  QApplication application(argc, argv);
  // What Qt did not take of the arguments is not Miravel's either.
  if (QApplication::arguments().size() > 1) {
    std::fprintf(stderr, "miravel: unknown argument %s\nRun 'miravel --help' for more.\n",
                 qPrintable(QApplication::arguments().at(1)));
    return 64;
  }
  miravel::LoadTranslations(application);
  // Every window in the dialog's font: the file dialogs and message boxes too.
  QApplication::setFont(miravel::DialogFont());
  QApplication::setApplicationName(QStringLiteral("Miravel"));
  QApplication::setApplicationVersion(QStringLiteral(MIRAVEL_VERSION));
  QApplication::setDesktopFileName(QStringLiteral(MIRAVEL_APP_ID));
  miravel::CConvertApp app;
  app.InitInstance();
  return 0;
}
