// Times commands in interleaved rounds, each started straight from here
// (no shell, whose own start would swamp a small file's), and prints for
// each the median wall time and the peak resident memory of its runs:
//   timer ROUNDS -- COMMAND [ARG...] [-- COMMAND [ARG...]]...
// One line a command, in order: "SECONDS PEAK_KIB". The order within a
// round turns each round, so no command always runs just after another.
// A command's exit status is its own (a check that finds malformed records
// ends with one); one that cannot start or is killed stops the timing.
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

struct Timed {
  std::vector<char*> argv;
  std::vector<double> seconds;
  long peak_kib = 0;
};

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs one command with its output dropped; false when it fails.
bool RunOnce(Timed& c) {
  double start = Now();
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execvp(c.argv[0], c.argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  c.seconds.push_back(Now() - start);
  c.peak_kib = std::max(c.peak_kib, usage.ru_maxrss);
  if (!WIFEXITED(status) || WEXITSTATUS(status) >= 126) {
    std::fprintf(stderr, "timer: %s failed (status %d)\n", c.argv[0], status);
    return false;
  }
  return true;
}

constexpr char kUsage[] =
    "usage: timer ROUNDS -- COMMAND [ARG...] [-- COMMAND [ARG...]]...\n"
    "Runs the commands in ROUNDS interleaved rounds and prints for each, one a line,\n"
    "its median wall time and its peak memory: SECONDS PEAK_KIB.\n";

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc < 4 || std::string(argv[2]) != "--") {
    std::fputs(kUsage, stderr);
    return 64;
  }
  const int rounds = std::atoi(argv[1]);
  std::vector<Timed> commands;
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) == "--") {
      commands.emplace_back();
    } else {
      commands.back().argv.push_back(argv[i]);
    }
  }
  for (Timed& c : commands) {
    if (c.argv.empty()) return 64;
    c.argv.push_back(nullptr);
  }
  const std::size_t n = commands.size();
  for (int r = 0; r < rounds; ++r) {
    for (std::size_t i = 0; i < n; ++i) {
      if (!RunOnce(commands[(i + static_cast<std::size_t>(r)) % n])) return 1;
    }
  }
  for (const Timed& c : commands) std::printf("%.6f %ld\n", Median(c.seconds), c.peak_kib);
  return 0;
}
