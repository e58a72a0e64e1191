// The dialog model speaks UTF-8; the wide API, UTF-16.
#ifndef MIRAVEL_APP_WIN32_TEXT_H_
#define MIRAVEL_APP_WIN32_TEXT_H_

#include <windows.h>

#include <string>
#include <string_view>

namespace miravel::win32 {

// Each conversion calls the system twice, first to measure and then to fill a string of exactly
// that size. Lengths are passed explicitly, so no terminator is needed or counted, and empty input
// skips the second call.
inline std::wstring ToUtf16(std::string_view utf8) {
  const int size = static_cast<int>(utf8.size());
  std::wstring out(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)),
                   L'\0');
  if (!out.empty()) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), static_cast<int>(out.size()));
  return out;
}

inline std::string ToUtf8(std::wstring_view utf16) {
  const int size = static_cast<int>(utf16.size());
  std::string out(
      static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr)),
      '\0');
  if (!out.empty()) {
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
  }
  return out;
}

// A control's whole text.
inline std::wstring WindowText(HWND window) {
  // The extra place is for the terminator that GetWindowTextW writes; the resize then drops it.
  // For "abc" the buffer holds 4 and the result 3.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace miravel::win32

#endif  // MIRAVEL_APP_WIN32_TEXT_H_
