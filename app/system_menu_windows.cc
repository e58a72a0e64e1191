// Windows: the entry is appended to the window's system menu, and its
// WM_SYSCOMMAND is caught before Qt's own handling.
#include <windows.h>

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>

#include "app/system_menu.h"

namespace miravel {
namespace {

// Goes with the window: its destruction takes it out of the application.
class SystemCommandFilter : public QObject, public QAbstractNativeEventFilter {
 public:
  SystemCommandFilter(QWidget* owner, HWND window, unsigned command, std::function<void()> chosen)
      : QObject(owner), window_(window), command_(command), chosen_(std::move(chosen)) {}

  bool nativeEventFilter(const QByteArray&, void* message, qintptr* result) override {
    MSG* msg = static_cast<MSG*>(message);
    // The low four bits of the command are the system's own.
    if (msg->hwnd != window_ || msg->message != WM_SYSCOMMAND || (msg->wParam & 0xFFF0) != command_) {
      return false;
    }
    chosen_();
    *result = 0;
    return true;
  }

 private:
  HWND window_;
  unsigned command_;
  std::function<void()> chosen_;
};

}  // namespace

bool AppendToSystemMenu(QWidget* window, const QString& text, unsigned command,
                        std::function<void()> chosen) {
  HWND hwnd = reinterpret_cast<HWND>(window->winId());
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  if (menu == nullptr) return false;
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, command, reinterpret_cast<LPCWSTR>(text.utf16()));
  QCoreApplication::instance()->installNativeEventFilter(
      new SystemCommandFilter(window, hwnd, command, std::move(chosen)));
  return true;
}

}  // namespace miravel
