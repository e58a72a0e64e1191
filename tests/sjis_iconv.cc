// The tests' Shift-JIS, from the system's iconv (CP932), so that they do
// not trust the code they test for their expected bytes.
#include <iconv.h>

#include <stdexcept>

#include "tests/test_util.h"

namespace miravel::testing {
namespace {

std::string Iconv(std::string_view in, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
  std::string out(in.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  char* dst = out.data();
  size_t dst_left = out.size();
  size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) throw std::runtime_error("iconv: bad text");
  out.resize(out.size() - dst_left);
  return out;
}

}  // namespace

std::string Sjis(std::string_view utf8) { return Iconv(utf8, "CP932", "UTF-8"); }
std::string Utf8(std::string_view sjis) { return Iconv(sjis, "UTF-8", "CP932"); }

}  // namespace miravel::testing
