#include "cli/console.h"

#include <iconv.h>
#include <sys/stat.h>

#include <cstdio>

namespace miravel {
namespace {

constexpr std::size_t kShownBytes = 40;

bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The first bytes of a line as UTF-8, for display only: a character cut by
// the limit is left out, a byte that is no Shift-JIS is shown as '?', and
// control bytes are escaped so the report keeps one line per problem.
std::string DisplayText(std::string_view line) {
  line = WithoutLineEnd(line);
  std::string shown;
  std::size_t n = std::min(line.size(), kShownBytes);
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char b = static_cast<unsigned char>(line[i]);
    if (IsLeadByte(b)) {
      if (i + 1 >= n) break;
      shown.append(line.substr(i++, 2));
    } else {
      shown.push_back(line[i]);
    }
  }
  static iconv_t cd = iconv_open("UTF-8", "CP932");
  std::string out;
  char* in = shown.data();
  std::size_t in_left = shown.size();
  while (in_left > 0) {
    unsigned char b = static_cast<unsigned char>(*in);
    if (b < 0x20 || b == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, b == '\t' ? "\\t" : b == '\r' ? "\\r" : "\\x%02X", b);
      out += escaped;
      ++in;
      --in_left;
      continue;
    }
    char buffer[8];
    char* dst = buffer;
    std::size_t dst_left = sizeof buffer;
    std::size_t len = IsLeadByte(b) && in_left >= 2 ? 2 : 1;
    char* src = in;
    std::size_t src_left = len;
    if (cd == reinterpret_cast<iconv_t>(-1) ||
        iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1)) {
      out += '?';
    } else {
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
    }
    in += len;
    in_left -= len;
  }
  return out;
}

// "-" is standard input as an input, standard output as an output.
bool Identify(const std::string& name, int stream, struct stat* st) {
  if (name == "-") return ::fstat(stream, st) == 0;
  return ::stat(name.c_str(), st) == 0;
}

}  // namespace

ConsoleUi::ConsoleUi(DialogFields fields, int link_soft, int data_type, std::string prefix,
                     Stdout stdout_use)
    : fields_(std::move(fields)),
      link_soft_(link_soft),
      data_type_(data_type),
      prefix_(std::move(prefix)),
      stdout_use_(stdout_use) {}

void ConsoleUi::ShowMessage(const Message& m) {
  bool result = m.outcome == Outcome::kConverted;
  if (result && stdout_use_ == Stdout::kResult && fields_.m_strOutputPath != "-") {
    std::printf("%s%s\n", prefix_.c_str(), m.text.c_str());
    std::fflush(stdout);
  } else if (result && stdout_use_ == Stdout::kResult) {
    std::fprintf(stderr, "%s%s\n", prefix_.c_str(), m.text.c_str());
  } else {
    std::fprintf(stderr, "%s%s: %s\n", prefix_.c_str(), m.title.c_str(), m.text.c_str());
  }
}

std::unique_ptr<InputFile> ConsoleFileSystem::OpenInput(const std::string& name) {
  if (name == "-") return std::make_unique<InputFile>(StandardStream{}, "標準入力");
  return FileSystem::OpenInput(name);
}

std::unique_ptr<OutputFile> ConsoleFileSystem::OpenOutput(const std::string& name) {
  if (name == "-") return std::make_unique<OutputFile>(StandardStream{}, "標準出力");
  return FileSystem::OpenOutput(name);
}

bool ConsoleFileSystem::SameFile(const std::string& input, const std::string& output) {
  // "-" and "-" are two streams, compared below like any two files.
  if (input == output && input != "-") return true;
  struct stat si, so;
  return Identify(input, 0, &si) && Identify(output, 1, &so) && S_ISREG(si.st_mode) &&
         si.st_dev == so.st_dev && si.st_ino == so.st_ino;
}

int ExitCode(Outcome outcome) {
  switch (outcome) {
    case Outcome::kConverted: return 0;
    case Outcome::kCheckFailed: return 1;
    case Outcome::kInputOpenFailed: return 2;
    case Outcome::kOutputOpenFailed: return 3;
    case Outcome::kHeaderMismatch: return 4;
    case Outcome::kMalformedRecord: return 5;
    case Outcome::kNotSupported: return 6;
    case Outcome::kFileFailure: return 7;
  }
  return 7;
}

std::string ProblemLine(const Problem& p) {
  std::string found = p.found_commas < 0 ? ">1MiB" : std::to_string(p.found_commas);
  return std::to_string(p.line) + "\t" + std::to_string(p.record) + "\t" +
         std::to_string(p.expected_commas) + "\t" + found + "\t" + DisplayText(p.text);
}

}  // namespace miravel
