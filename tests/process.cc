/*
 * Starts child programs with posix_spawn and turns the wait status of a finished one into a single
 * number. The pid from Spawn goes to WaitFor or EndedWithin once: both collect the child, and its
 * pid means nothing afterwards. HoldsLock does not touch the process but looks for its lock in
 * /proc/locks, which ties it to Linux.
 */
#include "tests/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace miravel::testing {

// Polls with WNOHANG every 5 ms. With a limit of 0 the loop body is skipped and the child is
// killed without a look.
int EndedWithin(pid_t pid, int milliseconds) {
  for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
       std::chrono::steady_clock::now() < end;) {
    int status;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(pid, SIGKILL);
  // Collects the killed child, which would otherwise stay a zombie; its status is dropped for the
  // -1.
  WaitFor(pid);
  return -1;
}

pid_t Spawn(const std::vector<std::string>& args, const Streams& streams) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, streams.in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, streams.out.c_str(),
                                   O_WRONLY | O_CREAT | (streams.append ? O_APPEND : O_TRUNC), 0644);
  posix_spawn_file_actions_addopen(&actions, 2, streams.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The pointers borrow the strings of `args`, which outlive the call; the null ends the list.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number instead of setting errno.
  if (error != 0) throw std::runtime_error("posix_spawn: " + args[0]);
  return pid;
}

int WaitFor(pid_t pid) {
  int status;
  while (waitpid(pid, &status, 0) < 0) {
    // A signal can interrupt the wait while the child still runs, so EINTR waits again.
    if (errno != EINTR) throw std::runtime_error("waitpid");
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool HoldsLock(pid_t pid, const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  // A line of /proc/locks: "1: FLOCK  ADVISORY  WRITE 4242 fe:01:1234 0 EOF".
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, owner, file;
    fields >> number >> kind >> mode >> access >> owner >> file;
    // From "fe:01:1234" this takes "1234", the inode after the last colon.
    std::string inode = file.substr(file.rfind(':') + 1);
    if (kind == "FLOCK" && owner == std::to_string(pid) && inode == std::to_string(st.st_ino)) {
      return true;
    }
  }
  return false;
}

}  // namespace miravel::testing
