// Helpers shared by the tests: a temporary folder, whole-file reads and
// writes, and Shift-JIS text made from UTF-8 by the system (iconv, or
// Windows' code page 932), so the tests do not trust the code they test
// for their expected bytes.
#ifndef MIRAVEL_TESTS_TEST_UTIL_H_
#define MIRAVEL_TESTS_TEST_UTIL_H_

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "convert/converter.h"
#include "convert/formats.h"
#include "convert/item.h"
#include "tests/test_env.h"

namespace miravel::testing {

// Shift-JIS (CP932) bytes of a UTF-8 text, and back.
std::string Sjis(std::string_view utf8);
std::string Utf8(std::string_view sjis);

// Joins lines with CR LF after each one.
std::string CrLf(const std::vector<std::string>& lines);

void WriteFile(const std::filesystem::path& path, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& path);

// A fresh folder, removed with everything in it when the object ends.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  const std::filesystem::path& path() const { return path_; }
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

struct Run {
  int result;
  std::string output;
  std::int64_t records;
};

// Runs a converter on the given input bytes, in a temporary folder.
Run RunConverter(const Converter& converter, std::string_view input,
                 const ConvertOptions& options = {});

// The input format's header line(s), each with CR LF.
std::string InputHeaders(const Converter& converter);
std::string OutputHeaders(const Converter& converter);

// Converts one record given as UTF-8, on a line that ends with CR LF, and
// returns the output record as UTF-8 without its CR LF.
std::string ConvertRecord(const Converter& converter, std::string_view utf8_record,
                          const ConvertOptions& options = {});

struct RecordCase {
  const char* in;
  const char* out;
};

// Expects each record to convert, on its own, to its output record.
void ExpectEach(const Converter& converter, std::initializer_list<RecordCase> cases);

// The one message a request showed; a failure of the test when it showed
// none or more than one.
const Message& OnlyMessage(const RecordingUi& ui);

// Items that a format's records can hold, made from what its entry says
// they hold: its first and last years, an end on a day of its own or the
// Zaurus's overnight one, seconds or none, a category, an anniversary that
// comes once. Texts are quoted as the files hold them.
std::vector<Item> ItemsHeldBy(const Format& format);

}  // namespace miravel::testing

#endif  // MIRAVEL_TESTS_TEST_UTIL_H_
