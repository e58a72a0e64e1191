// The tests' Shift-JIS on Windows, from the system's code page 932, so
// that they do not trust the code they test for their expected bytes.
#include <windows.h>

#include <stdexcept>

#include "tests/test_util.h"

namespace miravel::testing {
namespace {

std::string Recode(std::string_view in, UINT from, UINT to) {
  if (in.empty()) return {};
  int n = MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, in.data(), static_cast<int>(in.size()), nullptr, 0);
  if (n <= 0) throw std::runtime_error("bad text");
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(from, 0, in.data(), static_cast<int>(in.size()), wide.data(), n);
  int m = WideCharToMultiByte(to, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(m), '\0');
  WideCharToMultiByte(to, 0, wide.data(), n, out.data(), m, nullptr, nullptr);
  return out;
}

}  // namespace

std::string Sjis(std::string_view utf8) { return Recode(utf8, CP_UTF8, 932); }
std::string Utf8(std::string_view sjis) { return Recode(sjis, 932, CP_UTF8); }

}  // namespace miravel::testing
