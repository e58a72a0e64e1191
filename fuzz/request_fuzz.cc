// The conversion request over arbitrary settings, names and contents,
// against a model of its checks and the converter run on its own: the one
// message it shows is the outcome table's row for what should happen, with
// the right values; the exit code is that row's; the output is as that
// outcome leaves it; the input is kept.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_util.h"
#include "convert/converters.h"
#include "request/refusals.h"
#include "request/request.h"
#include "tests/test_env.h"

namespace {

using namespace miravel;

enum class Name { kIn, kEmpty, kMissing, kFolder, kOut, kInAgain, kNoFolder, kBlank };

// The choices as the places of the dialog's entries, -1 for none; a place
// past a list's end is no entry.
struct Case {
  int link, type, mode;
  Settings settings;
  Name in, out;
};

bool IsEntry(int place, std::size_t entries) {
  return place >= 0 && static_cast<std::size_t>(place) < entries;
}

// What the checks and the test opens should say, or nothing when the
// request should go on to the converter.
std::optional<MessageValues> Expected(const Case& c, MessageId* id) {
  const Settings& s = c.settings;
  auto stop = [&](MessageId found, MessageValues values = {}) {
    *id = found;
    return std::optional<MessageValues>(values);
  };
  if (!IsEntry(c.link, std::size(kLinkFormats))) return stop(MessageId::kNoLinkSoft);
  if (!IsEntry(c.type, std::size(kDataTypes))) return stop(MessageId::kNoDataType);
  if (const Refusal* refused = FindRefusal(*s.link, *s.data_type)) return stop(refused->message);
  if (!IsEntry(c.mode, std::size(kDirections))) return stop(MessageId::kNoMode);
  if (c.in == Name::kEmpty) return stop(MessageId::kNoInputPath);
  if (c.out == Name::kEmpty) return stop(MessageId::kNoOutputPath);
  bool in_is_in = c.in == Name::kIn || c.in == Name::kInAgain;
  if ((in_is_in && c.out == Name::kIn) || (c.in == Name::kOut && c.out == Name::kOut) ||
      (c.in == Name::kFolder && c.out == Name::kFolder)) {
    return stop(MessageId::kSamePaths);
  }
  if (!in_is_in) return stop(MessageId::kInputOpenFailed, MessageValues::Path(s.input_path));
  if (c.out == Name::kFolder || c.out == Name::kNoFolder) {
    // With the system's reason on a line of its own.
    MessageValues values = MessageValues::Path(s.output_path);
    values.notes.push_back(std::strerror(c.out == Name::kFolder ? EISDIR : ENOENT));
    return stop(MessageId::kOutputOpenFailed, values);
  }
  if (FindConverter(*s.link, *s.direction, *s.data_type) == nullptr) return stop(MessageId::kNotSupported);
  return std::nullopt;
}

// Whether a header line that did not match looks like UTF-8 to a reader
// of the encoding's own rules: a byte order mark, or characters beyond
// ASCII and no byte that breaks the rules.
bool Utf8Line(std::string_view line) {
  if (line.substr(0, 3) == "\xEF\xBB\xBF") return true;
  bool wide = false;
  for (std::size_t i = 0; i < line.size();) {
    unsigned char b = static_cast<unsigned char>(line[i]);
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 && b >= 0xC2 ? 2 : (b >> 4) == 14 ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > line.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(line[i + k]) >> 6) != 2) return false;
    }
    wide = wide || n > 1;
    i += n;
  }
  return wide;
}

// The header line that does not match, as text mode reads it, without
// its line end: the first, or the second where the first passes.
std::string_view FailedHeader(std::string_view contents, const Format& format) {
  contents = contents.substr(0, contents.find('\x1A'));
  for (std::size_t i = 0; i < format.header_count; ++i) {
    std::size_t end = contents.find('\n');
    std::string_view line = contents.substr(0, end);
    if (!line.empty() && line.back() == '\r' && end != std::string_view::npos) line.remove_suffix(1);
    if (!HeaderMatches(std::string(line) + "\n", format.header[i])) return line;
    if (end == std::string_view::npos) return {};
    contents.remove_prefix(end + 1);
  }
  return {};
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const std::string& dir = fuzz::ScratchDir();
  const std::string names[] = {dir + "/in.csv", "",           dir + "/missing.csv", dir + "/folder",
                               dir + "/out.csv", dir + "/./in.csv", dir + "/none/x.csv", dir + "/ "};
  ::mkdir(names[3].c_str(), 0700);
  std::string_view contents(reinterpret_cast<const char*>(data) + 5, size - 5);
  fuzz::WriteFile(names[0], contents);
  ::unlink(names[4].c_str());
  ::unlink(names[7].c_str());

  constexpr Name kInputs[] = {Name::kIn, Name::kEmpty, Name::kMissing, Name::kFolder, Name::kOut,
                              Name::kInAgain};
  constexpr Name kOutputs[] = {Name::kOut, Name::kEmpty, Name::kIn, Name::kFolder, Name::kNoFolder,
                               Name::kBlank};
  // Each list's entries, none (-1) and one place past its end.
  auto place = [](std::uint8_t byte, std::size_t entries) { return byte % static_cast<int>(entries + 2) - 1; };
  Case c{place(data[0], std::size(kLinkFormats)), place(data[1], std::size(kDataTypes)),
         place(data[2], std::size(kDirections)), {},
         kInputs[data[3] % 6], kOutputs[(data[3] / 6) % 6]};
  c.settings.link = ChoiceAt<LinkFormat>(c.link);
  c.settings.data_type = ChoiceAt<DataType>(c.type);
  c.settings.direction = ChoiceAt<Direction>(c.mode);
  c.settings.pi3000 = (data[4] & 1) != 0;
  c.settings.input_path = names[static_cast<int>(c.in)];
  c.settings.output_path = names[static_cast<int>(c.out)];
  const std::string& output = c.settings.output_path;

  testing::TestEnv env;
  env.FixDate({1997, 3, 9});
  testing::RecordingUi ui;
  RequestResult result = RunRequest(c.settings, ui, env);

  FUZZ_CHECK(ui.shown.size() == 1);
  const Message& m = ui.shown[0];
  MessageId id;
  std::optional<MessageValues> values = Expected(c, &id);
  if (!values) {
    // The converter on its own says what the request should.
    const Converter& converter =
        *FindConverter(*c.settings.link, *c.settings.direction, *c.settings.data_type)->converter;
    std::int64_t records = -1;
    ConvertOptions options{c.settings.pi3000, [] { return CalendarDate{1997, 3, 9}; }};
    ::unlink((dir + "/direct.csv").c_str());
    ConvertEnd end = Convert(converter, DefaultEnv(), names[0], dir + "/direct.csv", options, records);
    FUZZ_CHECK(end.status.ok());
    ConvertResult direct = end.result;
    id = direct == ConvertResult::kConverted     ? MessageId::kConverted
         : direct == ConvertResult::kHeaderMismatch ? MessageId::kHeaderMismatch
                                                     : MessageId::kMalformedRecord;
    values = MessageValues::Count(records);
    std::string_view failed = FailedHeader(contents, *converter.input);
    if (direct == ConvertResult::kHeaderMismatch && Utf8Line(failed)) {
      values->notes.push_back(
          MakeMessage(MessageId::kLooksLikeUtf8, MessageValues::Path(c.settings.input_path)).text);
      values->notes.push_back(Utf8Advice(ui.where, c.settings.input_path, failed.substr(0, 3) == "\xEF\xBB\xBF"));
    }
    // An output that nothing was written into is not left behind.
    if (direct == ConvertResult::kHeaderMismatch) {
      FUZZ_CHECK(!Exists(output));
    } else {
      FUZZ_CHECK(fuzz::ReadFile(output) == fuzz::ReadFile(dir + "/direct.csv"));
    }
  } else if (id == MessageId::kNotSupported) {
    FUZZ_CHECK(!Exists(output));
  } else if (c.out != Name::kIn && c.out != Name::kFolder) {
    FUZZ_CHECK(!Exists(output));  // checks and failed test opens touch no output
  }
  Message expected = MakeMessage(id, *values);
  FUZZ_CHECK(m.text == expected.text && m.title == expected.title);
  FUZZ_CHECK(m.flags == expected.flags && m.beep == expected.beep && m.outcome == expected.outcome);
  FUZZ_CHECK(result.outcome == expected.outcome);
  FUZZ_CHECK(result.exit_code() == ExitCode(expected.outcome));
  FUZZ_CHECK((ui.after_mismatch == 1) == (id == MessageId::kHeaderMismatch));
  FUZZ_CHECK(fuzz::ReadFile(names[0]) == contents);
  return 0;
}
