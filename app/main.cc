#include <QApplication>

#include "app/convert_app.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Miravel"));
  QApplication::setApplicationVersion(QStringLiteral("1.5"));
  QApplication::setDesktopFileName(QStringLiteral("miravel"));
  miravel::CConvertApp app;
  app.InitInstance();
  return 0;
}
