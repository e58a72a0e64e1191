/*
 * Runs converters on real files in a throwaway folder and builds sample items for the tests.
 * ExpectEach compares what ConvertRecord returns for each case; ConvertRecord wraps one record in
 * the format's header and hands it to RunConverter, which writes the input, converts it and reads
 * the output back before its folder goes. ItemsHeldBy works from a format's entry alone and
 * touches no file.
 */
#include "tests/test_util.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace miravel::testing {

std::string CrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  // Binary mode keeps Windows from turning LF into CR LF. The temporary stream closes at the end
  // of the statement, so the bytes are in the file before a reader opens it.
  std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TempDir::TempDir() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("miravel-test-" + std::to_string(random()));
    // False means the name is already taken, so another number is drawn; other errors throw.
    if (std::filesystem::create_directory(path)) {
      path_ = path;
      return;
    }
  }
  throw std::runtime_error("no fresh temporary folder");
}

TempDir::~TempDir() {
  // The overload with an error code does not throw on a failed removal; an exception leaving a
  // destructor would end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

Run RunConverter(const Converter& converter, std::string_view input,
                 const ConvertOptions& options) {
  TempDir dir;
  WriteFile(dir / "in.csv", input);
  // The count starts at an impossible -7, so one left unset cannot pass for a real count.
  Run run{0, {}, -7};
  ConvertEnd end = Convert(converter, DefaultEnv(), dir / "in.csv", dir / "out.csv", options, run.records);
  EXPECT_TRUE(end.status.ok()) << end.status.path() << ": " << end.status.reason();
  run.result = static_cast<int>(end.result);
  run.output = ReadFile(dir / "out.csv");
  return run;
}

namespace {
std::string Headers(const Format& format) {
  std::string out;
  for (std::size_t i = 0; i < format.header_count; ++i) {
    out += std::string(format.header[i]) + "\r\n";
  }
  return out;
}
}  // namespace

std::string InputHeaders(const Converter& converter) { return Headers(*converter.input); }
std::string OutputHeaders(const Converter& converter) { return Headers(*converter.output); }

std::string ConvertRecord(const Converter& converter, std::string_view utf8_record,
                          const ConvertOptions& options) {
  Run run = RunConverter(converter, InputHeaders(converter) + Sjis(utf8_record) + "\r\n", options);
  std::string headers = OutputHeaders(converter);
  // The size check comes before the CR LF check, so that size() - 2 cannot wrap around and the
  // headers' own line end is not taken for the record's.
  if (run.result != 0 || run.records != 1 || run.output.rfind(headers, 0) != 0 ||
      run.output.size() < headers.size() + 2 ||
      run.output.compare(run.output.size() - 2, 2, "\r\n") != 0) {
    return "<conversion failed: " + std::to_string(run.result) + ">";
  }
  // With 10 header bytes and 25 bytes of output, this takes the 13 bytes from offset 10.
  return Utf8(run.output.substr(headers.size(), run.output.size() - headers.size() - 2));
}

void ExpectEach(const Converter& converter, std::initializer_list<RecordCase> cases) {
  for (const RecordCase& c : cases) {
    EXPECT_EQ(ConvertRecord(converter, c.in), c.out) << converter.name << ": " << c.in;
  }
}

const Message& OnlyMessage(const RecordingUi& ui) {
  // Static because the caller gets a reference to it.
  static const Message kNone{"<no single message>", "", -1, false, Outcome::kConverted};
  EXPECT_EQ(ui.shown.size(), 1u);
  return ui.shown.size() == 1 ? ui.shown[0] : kNone;
}

std::vector<Item> ItemsHeldBy(const Format& f) {
  static const std::string text = Sjis(R"("会議 A")"), category = Sjis(R"("仕事")");
  const int first = f.years ? f.years->first : 1904, last = f.years ? f.years->last : 1904;
  const int s = f.seconds ? 30 : 0;
  std::vector<Item> items(3);
  for (std::size_t i = 0; i < items.size(); ++i) {
    Item& item = items[i];
    item.kind = f.kind;
    item.secret = i % 2 == 1;
    item.text = text;
    if (f.category && i != 1) item.category = category;
  }
  switch (f.kind) {
    case Item::kEvent:
      items[0].start = {{first, 1, 1}, 9, 15, s};
      items[0].end = DateTime{{first, 1, 1}, 17, 45, s};
      // Over midnight: onto a day of its own, or for the Zaurus, earlier
      // than the start on the next day.
      items[1].start = {{last, 12, 30}, 23, 0, s};
      // Starting on 30 December keeps the overnight end within the format's last year.
      items[1].end = f.end_date ? DateTime{{last, 12, 31}, 23, 30, s} : DateTime{{last, 12, 31}, 1, 0, s};
      items[2].start = {{last, 6, 1}, 0, 0, 0};  // no end
      break;
    case Item::kAnniversary:
      items[0].day = {first, 1, 1};
      items[1].day = {last, 12, 31};
      items[2].day = {first, 2, 28};
      items[2].yearly = !f.once;
      break;
    case Item::kTask:
      items[0].written = Date{first, 1, 1};
      items[0].due = Date{last, 12, 31};
      items[0].dealt = Date{first + 1, 6, 30};
      items[0].done = true;
      // 29 February in a leap year, else the 28th: 1904 gives 29, 1999 gives 28. The test by four
      // holds from 1901 to 2099.
      items[1].written = Date{last, 2, 29 - (last % 4 != 0)};
      items[1].priority_row = 3;
      items[2].written = Date{first, 7, 7};
      items[2].due = Date{first, 7, 8};
      items[2].priority_row = 1;
      break;
  }
  return items;
}

}  // namespace miravel::testing
