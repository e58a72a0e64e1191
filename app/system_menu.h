// The window's own menu, where the platform gives a window one (the
// system menu of Windows). One implementation a platform, chosen by CMake.
#ifndef MIRAVEL_APP_SYSTEM_MENU_H_
#define MIRAVEL_APP_SYSTEM_MENU_H_

#include <QString>
#include <functional>

class QWidget;

namespace miravel {

// Appends a separator and an entry `text` to `window`'s system menu, with
// the command number `command`; choosing it calls `chosen`. False where
// the platform has no such menu.
bool AppendToSystemMenu(QWidget* window, const QString& text, unsigned command,
                        std::function<void()> chosen);

}  // namespace miravel

#endif  // MIRAVEL_APP_SYSTEM_MENU_H_
