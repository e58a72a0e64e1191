// Platforms that give applications no system menu: the About entry lives
// in the dialog's context menu alone.
#include "app/system_menu.h"

namespace miravel {

bool AppendToSystemMenu(QWidget*, const QString&, unsigned, std::function<void()>) { return false; }

}  // namespace miravel
