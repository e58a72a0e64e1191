// The Env and the Console of POSIX systems: file descriptors, flock for
// exclusive use, device and inode for identity, signals.
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <locale.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/console.h"
#include "platform/env.h"

namespace miravel {
namespace {

std::atomic<int> g_interruption{0};
// Standard streams the process was started without.
bool g_missing[3] = {false, false, false};

// The locale the reasons for failures are given in; none: the process's.
std::atomic<locale_t> g_reasons{nullptr};

std::string Reason(int code) {
  locale_t reasons = g_reasons.load();
  return reasons != nullptr ? strerror_l(code, reasons) : std::strerror(code);
}

// A call broken off by an interruption the process has caught fails as
// the interruption's.
Status Failure(int code) {
  if (code == EINTR && g_interruption.load() != 0) return Status::Interrupted(code, Reason(code));
  return Status::Failed(code, Reason(code));
}

// A call that a signal broke off is tried again, unless the signal was an
// interruption the process has caught: then it is the call's failure.
bool Retry(int error) { return error == EINTR && g_interruption.load() == 0; }

// Whether the interruptions are caught, and which signals they are.
std::atomic<bool> g_caught{false};
constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t InterruptionSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kInterruptions) sigaddset(&set, s);
  return set;
}

class PosixFile : public File {
 public:
  // A stoppable file's reads and writes end at an interruption; messages
  // are written whatever has come.
  PosixFile(std::string name, int fd, bool owned, bool regular, bool stoppable = true, bool created = false)
      : File(std::move(name)), fd_(fd), owned_(owned), regular_(regular), stoppable_(stoppable),
        created_(created) {}
  ~PosixFile() override {
    if (fd_ >= 0 && owned_) ::close(fd_);
  }

  Status Read(char* buffer, std::size_t n, std::size_t* got) override {
    if (!owned_ && g_missing[fd_]) return Failure(EBADF);
    for (;;) {
      ssize_t r = Call(POLLIN, [&] { return ::read(fd_, buffer, n); });
      if (r >= 0) {
        *got = static_cast<std::size_t>(r);
        return {};
      }
      if (!Retry(errno)) return Failure(errno);
    }
  }

  Status ReadAt(std::uint64_t offset, char* buffer, std::size_t n, std::size_t* got) override {
    if (!regular_) return File::ReadAt(offset, buffer, n, got);
    for (;;) {
      ssize_t r = ::pread(fd_, buffer, n, static_cast<off_t>(offset));
      if (r >= 0) {
        *got = static_cast<std::size_t>(r);
        return {};
      }
      if (errno != EINTR) return Failure(errno);
    }
  }

  Status Write(const char* data, std::size_t n) override {
    if (!owned_ && g_missing[fd_]) return Failure(EBADF);
    while (n > 0) {
      // Once the other end can take some, it takes PIPE_BUF at once.
      std::size_t step = Waits() ? std::min<std::size_t>(n, PIPE_BUF) : n;
      ssize_t put = Call(POLLOUT, [&] { return ::write(fd_, data, step); });
      if (put < 0) {
        if (Retry(errno)) continue;
        return Failure(errno);
      }
      data += put;
      n -= static_cast<std::size_t>(put);
    }
    return {};
  }

  Status Flush() override { return {}; }

  Status Truncate(std::uint64_t size) override {
    if (regular_ && ::ftruncate(fd_, static_cast<off_t>(size)) != 0) return Failure(errno);
    return {};
  }

  Status Close() override {
    int fd = std::exchange(fd_, -1);
    if (fd < 0 || !owned_) return {};
    // After EINTR the descriptor is gone all the same on Linux.
    if (::close(fd) != 0 && errno != EINTR) return Failure(errno);
    return {};
  }

  bool regular() const override { return regular_; }

  std::optional<std::uint64_t> Size() override {
    struct stat st;
    if (!regular_ || ::fstat(fd_, &st) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
  }

  bool inherited() const override { return !owned_; }
  bool created() const override { return created_; }

  std::optional<std::uint64_t> AppendPoint() override {
    std::optional<std::uint64_t> size = Size();
    if (!size) return std::nullopt;
    int flags = ::fcntl(fd_, F_GETFL);
    if (flags != -1 && (flags & O_APPEND) != 0) return size;
    off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0 || static_cast<std::uint64_t>(at) != *size) return std::nullopt;
    return size;
  }

 private:
  // Whether a read or write may wait for the other end, and an
  // interruption must be able to end it: a pipe, a FIFO or a terminal,
  // once the interruptions are caught.
  bool Waits() const { return !regular_ && stoppable_ && g_caught.load(); }

  // A pipe, a FIFO or a terminal may wait for its other end without end.
  // The interruptions are let in only while waiting for it in ppoll, and
  // the call runs only once it will not wait: an interruption is never
  // lost between a look at it and a call that would block. -1 with EINTR
  // once one has come.
  template <class IoCall>
  ssize_t Call(short events, IoCall call) {
    if (!Waits()) return call();
    sigset_t letting_in, blocked = InterruptionSignals();
    ::pthread_sigmask(SIG_BLOCK, &blocked, &letting_in);
    for (;;) {
      if (g_interruption.load() != 0) {
        ::pthread_sigmask(SIG_SETMASK, &letting_in, nullptr);
        errno = EINTR;
        return -1;
      }
      struct pollfd ready{fd_, events, 0};
      // A descriptor that cannot be polled is called at once.
      if (::ppoll(&ready, 1, nullptr, &letting_in) >= 0 || errno != EINTR) break;
    }
    ssize_t result = call();
    int error = errno;
    ::pthread_sigmask(SIG_SETMASK, &letting_in, nullptr);
    errno = error;
    return result;
  }

  int fd_;
  bool owned_;
  bool regular_;
  bool stoppable_;
  bool created_;
};

// Named by nothing from the start where the system can (O_TMPFILE), else
// unlinked as soon as it is made.
class PosixScratch : public ScratchFile {
 public:
  PosixScratch(std::string folder, int fd) : ScratchFile(std::move(folder)), fd_(fd) {}
  ~PosixScratch() override { ::close(fd_); }

  Status Append(const char* data, std::size_t n) override {
    while (n > 0) {
      ssize_t put = ::pwrite(fd_, data, n, static_cast<off_t>(size_));
      if (put < 0) {
        if (Retry(errno)) continue;
        return Failure(errno);
      }
      data += put;
      n -= static_cast<std::size_t>(put);
      size_ += static_cast<std::uint64_t>(put);
    }
    return {};
  }

  Status ReadAt(std::uint64_t offset, char* buffer, std::size_t n, std::size_t* got) override {
    for (;;) {
      ssize_t r = ::pread(fd_, buffer, n, static_cast<off_t>(offset));
      if (r >= 0) {
        *got = static_cast<std::size_t>(r);
        return {};
      }
      if (!Retry(errno)) return Failure(errno);
    }
  }

 private:
  int fd_;
  std::uint64_t size_ = 0;
};

// Only a lock held elsewhere is a failure; a file system without locks
// leaves the file unlocked.
int Lock(int fd) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Said as the system says a thing in use.
    if (errno == EWOULDBLOCK) return EBUSY;
    if (errno != EINTR) return 0;
  }
  return 0;
}

// A file whose contents could be lost: not a terminal or another
// character device, and not a folder.
std::optional<FileId> IdOf(const struct stat& st) {
  if (S_ISCHR(st.st_mode) || S_ISDIR(st.st_mode)) return std::nullopt;
  return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

void OnInterruption(int signal_number) { g_interruption.store(signal_number); }

class PosixEnv : public Env {
 public:
  Status Open(const std::string& name, Access access, std::unique_ptr<File>* file) override {
    // A name with a NUL in it would open a shorter name.
    if (name.find('\0') != std::string::npos) return Failure(EINVAL);
    int flags = (access == Access::kRead ? O_RDONLY : O_WRONLY | O_CREAT) | O_CLOEXEC;
    // A file to write is made where nothing is, and said to be: O_EXCL
    // tells it from one that was there (a link to one among them).
    bool created = false;
    int fd = -1;
    if (access == Access::kWrite) {
      do {
        fd = ::open(name.c_str(), flags | O_EXCL, 0666);
      } while (fd < 0 && Retry(errno));
      created = fd >= 0;
    }
    if (fd < 0 && (access == Access::kRead || errno == EEXIST)) {
      do {
        fd = ::open(name.c_str(), flags, 0666);
      } while (fd < 0 && Retry(errno));
    }
    if (fd < 0) return Failure(errno);
    struct stat st;
    // A device such as /dev/null or a terminal is shared by all; only a
    // file whose contents could be lost is taken for exclusive use.
    int error = ::fstat(fd, &st) != 0 ? errno
                : S_ISDIR(st.st_mode)  ? EISDIR
                : S_ISCHR(st.st_mode)  ? 0
                                       : Lock(fd);
    if (error != 0) {
      ::close(fd);
      return Failure(error);
    }
    *file = std::make_unique<PosixFile>(name, fd, true, S_ISREG(st.st_mode), true, created);
    return {};
  }

  bool RemoveIfEmpty(const std::string& name) override {
    if (name.find('\0') != std::string::npos) return false;
    // Not through a link, and never waiting on a FIFO put in its place.
    int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat held, named;
    // Held for exclusive use while its name goes, and only while the name
    // still leads to it.
    bool removed = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_size == 0 &&
                   ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(name.c_str(), &named) == 0 &&
                   named.st_dev == held.st_dev && named.st_ino == held.st_ino && ::unlink(name.c_str()) == 0;
    ::close(fd);
    return removed;
  }

  std::optional<FileId> Identify(const std::string& name, Access) override {
    struct stat st;
    if (name.find('\0') != std::string::npos || ::stat(name.c_str(), &st) != 0) return std::nullopt;
    return IdOf(st);
  }

  Status OpenScratch(std::unique_ptr<ScratchFile>* file) override {
    const char* tmpdir = std::getenv("TMPDIR");
    std::string folder = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
    int fd = -1;
#ifdef O_TMPFILE
    fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
#endif
    if (fd < 0) {
      std::string name = folder + "/miravel-XXXXXX";
      fd = ::mkstemp(name.data());
      if (fd < 0) return Failure(errno);
      ::unlink(name.c_str());
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    *file = std::make_unique<PosixScratch>(folder, fd);
    return {};
  }

  CalendarDate LocalDate() override {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  }

  std::optional<LocalTime> LocalTimeAt(std::int64_t seconds) override {
    std::time_t instant = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&instant, &local) == nullptr) return std::nullopt;
    return LocalTime{{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, local.tm_hour, local.tm_min,
                     local.tm_sec};
  }

  void CatchInterruptions() override {
    struct sigaction caught {};
    caught.sa_handler = OnInterruption;
    sigemptyset(&caught.sa_mask);
    caught.sa_flags = 0;  // no SA_RESTART: a blocked read or write returns at once
    for (int s : kInterruptions) sigaction(s, &caught, nullptr);
    g_caught.store(true);
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
  }

  const std::atomic<int>& interruption() override { return g_interruption; }
};

class PosixConsole : public Console {
 public:
  std::vector<std::string> Arguments(int argc, char** argv) override {
    return std::vector<std::string>(argv, argv + argc);
  }

  Status WriteText(Stream stream, std::string_view utf8) override {
    PosixFile out({}, stream == Stream::kOutput ? 1 : 2, false, false, false);
    return out.Write(utf8.data(), utf8.size());
  }

  std::unique_ptr<File> OpenStandard(Access access, std::string name) override {
    int fd = access == Access::kRead ? 0 : 1;
    struct stat st;
    bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    return std::make_unique<PosixFile>(std::move(name), fd, false, regular);
  }

  std::optional<FileId> IdentifyStandard(Access access) override {
    int fd = access == Access::kRead ? 0 : 1;
    struct stat st;
    if (g_missing[fd] || ::fstat(fd, &st) != 0) return std::nullopt;
    return IdOf(st);
  }

  bool IsTerminal(Stream stream) override { return ::isatty(stream == Stream::kOutput ? 1 : 2) == 1; }

  Shell shell() const override { return Shell::kPosix; }

  void KeepStandardStreams() override {
    for (int fd = 0; fd < 3; ++fd) {
      if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
      // The lowest free descriptor: this one.
      g_missing[fd] = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) == fd;
    }
  }
};

}  // namespace

Env& DefaultEnv() {
  static PosixEnv env;
  return env;
}

Console& DefaultConsole() {
  static PosixConsole console;
  return console;
}

void GiveReasonsIn(const std::string& locale) {
  // Kept for the life of the process, as reasons may be asked for on any
  // thread. Its character set too, or the translations would be ASCII.
  locale_t wanted = newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, locale.c_str(), nullptr);
  if (wanted != nullptr) g_reasons.store(wanted);
}

}  // namespace miravel
