// Other processes for the tests that need several at once: started with
// their standard streams on files, and waited for.
#ifndef MIRAVEL_TESTS_PROCESS_H_
#define MIRAVEL_TESTS_PROCESS_H_

#include <sys/types.h>

#include <string>
#include <vector>

namespace miravel::testing {

struct Streams {
  std::string in = "/dev/null";
  std::string out = "/dev/null";
  std::string err = "/dev/null";
  // Standard output opened for appending to what `out` holds, as >> does.
  bool append = false;
};

// Starts `args` (args[0] the program's path); the process's id.
pid_t Spawn(const std::vector<std::string>& args, const Streams& streams = {});

// Its exit code, or 128 plus the number of the signal that ended it.
int WaitFor(pid_t pid);

// The exit code of `pid` once it has ended, or -1 when it still runs
// after `milliseconds`; then it is killed.
int EndedWithin(pid_t pid, int milliseconds);

// Whether process `pid` holds a lock (flock) on the file at `path`.
bool HoldsLock(pid_t pid, const std::string& path);

}  // namespace miravel::testing

#endif  // MIRAVEL_TESTS_PROCESS_H_
