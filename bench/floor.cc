// The floor a converter cannot go below: read the input in 128 KiB reads
// and write as many bytes as the converter's output in 256 KiB writes,
// interleaved as a stream does, with no conversion at all.
//   floor INPUT OUTPUT OUTPUT_BYTES
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kUsage[] =
    "usage: floor INPUT OUTPUT OUTPUT_BYTES\n"
    "Reads INPUT in 128 KiB reads and writes OUTPUT_BYTES bytes to OUTPUT in 256 KiB writes,\n"
    "interleaved as a stream does, with no conversion: what no converter can go below.\n";

constexpr std::size_t kRead = 128 * 1024;
constexpr std::size_t kWrite = 256 * 1024;

// Both buffers start a 64-byte cache line, as miravel-convert's reads do:
// the kernel copies a read with `rep movsb`, which some processors run
// slower into a buffer that starts off a line, as a std::vector's data
// does here (16 bytes past the page that malloc maps for it). A floor
// slowed so would hold the converters to less than their reads give.
alignas(64) char input[kRead];
alignas(64) char output[kWrite];

bool WriteAll(int fd, const char* data, long long n) {
  while (n > 0) {
    ssize_t put = write(fd, data, static_cast<size_t>(n));
    if (put < 0) return false;
    data += put;
    n -= put;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 4) {
    std::fputs(kUsage, stderr);
    return 64;
  }
  int in = open(argv[1], O_RDONLY);
  int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  struct stat st;
  if (in < 0 || out < 0 || fstat(in, &st) != 0) return 1;
  const long long want = std::atoll(argv[3]);
  const double ratio = st.st_size > 0 ? static_cast<double>(want) / st.st_size : 0;
  std::memset(output, 'x', sizeof output);
  const long long chunk = static_cast<long long>(kWrite);
  long long read_so_far = 0, written = 0;
  for (ssize_t got; (got = read(in, input, kRead)) > 0;) {
    read_so_far += got;
    // The output that the input read so far stands for.
    while (written + chunk <= static_cast<long long>(ratio * static_cast<double>(read_so_far))) {
      if (!WriteAll(out, output, chunk)) return 1;
      written += chunk;
    }
  }
  if (written < want && !WriteAll(out, output, want - written)) return 1;
  return close(out) == 0 && close(in) == 0 ? 0 : 1;
}
