/*
 * Gives the fuzz targets a scratch folder, whole-file access and two reference checks. ModelLines
 * splits bytes into lines in the simplest way, as a yardstick for the line reader, and CheckOutput
 * tests the shape of a conversion's output against its result code and record count without
 * judging what the records say.
 */
#include "fuzz/fuzz_util.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace miravel::fuzz {

const std::string& ScratchDir() {
  // Never destroyed, so the removal at exit can still name it.
  static const std::string* dir = [] {
    std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm/miravel-fuzz-XXXXXX"
                                                        : "/tmp/miravel-fuzz-XXXXXX";
    // mkdtemp replaces the Xs in place, so the pattern holds the folder's real name afterwards.
    FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr);
    auto* made = new std::string(pattern);
    std::atexit([] {
      std::string command = "rm -rf '" + *dir + "'";
      if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir->c_str());
    });
    return made;
  }();
  return *dir;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<ModelLine> ModelLines(std::string_view bytes, std::size_t max_line) {
  bytes = bytes.substr(0, bytes.find('\x1A'));
  std::vector<ModelLine> lines;
  while (!bytes.empty()) {
    std::size_t lf = bytes.find('\n');
    std::string line(bytes.substr(0, lf));
    bool ended = lf != std::string_view::npos;
    // A CR goes only when an LF followed it: "a\r\nb\r" gives "a\n" and then "b\r". It goes before
    // the length test, so a line of exactly max_line bytes plus CR LF still fits.
    if (ended && !line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > max_line) {
      lines.push_back({line.substr(0, max_line), true});
    } else {
      lines.push_back({ended ? line + "\n" : line, false});
    }
    // Input that ends with an LF leaves nothing after it, and so adds no empty last line.
    if (!ended) break;
    bytes.remove_prefix(lf + 1);
  }
  return lines;
}

void CheckOutput(const Converter& converter, ConvertResult result, std::int64_t records,
                 const std::string& output, const std::string& before) {
  FUZZ_CHECK(result == ConvertResult::kConverted || result == ConvertResult::kHeaderMismatch ||
             result == ConvertResult::kMalformedRecord);
  if (result == ConvertResult::kHeaderMismatch) {
    FUZZ_CHECK(output == before);  // nothing to write, nothing lost
    return;
  }
  std::size_t at = 0;
  for (std::size_t i = 0; i < converter.output->header_count; ++i) {
    std::string header = std::string(converter.output->header[i]) + "\r\n";
    FUZZ_CHECK(output.compare(at, header.size(), header) == 0);
    at += header.size();
  }
  std::int64_t lines = 0;
  for (std::size_t i = at; i < output.size(); ++i) {
    if (output[i] != '\n') continue;
    FUZZ_CHECK(i > 0 && output[i - 1] == '\r');  // no lone LF
    ++lines;
  }
  FUZZ_CHECK(lines == records);
  // With no records the output ends right after the headers; otherwise this catches a last line
  // left without its end.
  FUZZ_CHECK(output.size() == at || output.compare(output.size() - 2, 2, "\r\n") == 0);
}

}  // namespace miravel::fuzz
