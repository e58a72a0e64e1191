#include "convert/file.h"

#include <fcntl.h>
#ifndef _WIN32
#include <sys/file.h>
#endif
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "convert/file_faults.h"

#ifdef _WIN32
#include <io.h>
#define open _open
#define read _read
#define write _write
#define close _close
#define fstat _fstat
#define stat _stat
#else
#include <unistd.h>
#define O_BINARY 0
#endif

namespace miravel {
namespace {

constexpr std::size_t kOutputBuffer = 256 * 1024;

using file_faults::Op;

// Takes the file for exclusive use while it is open: another Miravel that
// converts into or out of it fails to open it. Only a lock held elsewhere
// is an error; a file system without locks leaves the file unlocked.
int Lock(int fd) {
#ifdef _WIN32
  (void)fd;
  return 0;
#else
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return errno;
    if (errno != EINTR) return 0;
  }
  return 0;
#endif
}

enum class Mode { kRead, kWrite };

int OpenOrThrow(const std::string& path, Mode mode) {
  // A name with a NUL in it would open a shorter name.
  if (path.find('\0') != std::string::npos) {
    throw FileError(FileError::Op::kOpen, path, EINVAL);
  }
  // An output is emptied only once it is locked, never under another
  // Miravel's hands.
  int flags = mode == Mode::kRead ? O_RDONLY : O_WRONLY | O_CREAT;
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_BINARY, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw FileError(FileError::Op::kOpen, path, errno);
  struct stat st;
  int error = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : Lock(fd);
  if (error == 0 && mode == Mode::kWrite && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::close(fd);
    throw FileError(FileError::Op::kOpen, path, error);
  }
  return fd;
}

// Returns the error of close(), 0 when it succeeded.
int CloseFd(int fd) {
  int injected = file_faults::Next(Op::kClose);
  if (::close(fd) != 0 && errno != EINTR) return errno;
  return injected;
}

}  // namespace

FileError::FileError(Op op, std::string path, int error_number)
    : std::runtime_error(path + ": " + std::strerror(error_number)),
      op_(op),
      path_(std::move(path)),
      error_number_(error_number) {}

std::string FileError::reason() const { return std::strerror(error_number_); }

InputFile::InputFile(std::string path)
    : path_(std::move(path)), fd_(OpenOrThrow(path_, Mode::kRead)) {}

InputFile::InputFile(StandardStream, std::string name)
    : path_(std::move(name)), fd_(0), owned_(false) {}

InputFile::~InputFile() {
  if (fd_ >= 0 && owned_) CloseFd(fd_);
}

std::size_t InputFile::Read(char* buffer, std::size_t n) {
  if (int error = file_faults::Next(Op::kRead)) throw FileError(FileError::Op::kRead, path_, error);
  for (;;) {
    auto got = ::read(fd_, buffer, n);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throw FileError(FileError::Op::kRead, path_, errno);
  }
}

void InputFile::Close() {
  int fd = std::exchange(fd_, -1);
  if (fd >= 0 && owned_) {
    if (int error = CloseFd(fd)) throw FileError(FileError::Op::kClose, path_, error);
  }
}

OutputFile::OutputFile(std::string path)
    : path_(std::move(path)),
      fd_(OpenOrThrow(path_, Mode::kWrite)),
      buffer_(new char[kOutputBuffer]),
      capacity_(kOutputBuffer) {}

OutputFile::OutputFile(StandardStream, std::string name)
    : path_(std::move(name)),
      fd_(1),
      owned_(false),
      buffer_(new char[kOutputBuffer]),
      capacity_(kOutputBuffer) {}

OutputFile::~OutputFile() {
  if (fd_ >= 0 && owned_) CloseFd(fd_);
}

void OutputFile::WriteLineSlow(std::string_view text) {
  Flush();
  if (text.size() + 2 <= capacity_) {
    WriteLine(text);
    return;
  }
  WriteAll(text.data(), text.size());
  WriteAll("\r\n", 2);
}

void OutputFile::MakeRoom(std::size_t n) {
  Flush();
  if (n > capacity_) {
    buffer_.reset(new char[n]);
    capacity_ = n;
  }
}

void OutputFile::Flush(Op op) {
  std::size_t n = std::exchange(used_, 0);
  if (n > 0) WriteAll(buffer_.get(), n, op);
}

void OutputFile::WriteAll(const char* data, std::size_t n, Op op) {
  if (int error = file_faults::Next(op)) throw FileError(FileError::Op::kWrite, path_, error);
  while (n > 0) {
    auto put = ::write(fd_, data, n);
    if (put < 0) {
      if (errno == EINTR) continue;
      throw FileError(FileError::Op::kWrite, path_, errno);
    }
    data += put;
    n -= static_cast<std::size_t>(put);
  }
}

void OutputFile::Close() {
  if (fd_ < 0) return;
  Flush(Op::kFlush);
  int fd = std::exchange(fd_, -1);
  if (!owned_) return;
  if (int error = CloseFd(fd)) throw FileError(FileError::Op::kClose, path_, error);
}

std::unique_ptr<InputFile> FileSystem::OpenInput(const std::string& name) {
  return std::make_unique<InputFile>(name);
}

std::unique_ptr<OutputFile> FileSystem::OpenOutput(const std::string& name) {
  return std::make_unique<OutputFile>(name);
}

bool FileSystem::SameFile(const std::string& input, const std::string& output) {
  if (input == output) return true;
  struct stat si, so;
  return ::stat(input.c_str(), &si) == 0 && ::stat(output.c_str(), &so) == 0 &&
         si.st_dev == so.st_dev && si.st_ino == so.st_ino;
}

FileSystem& DefaultFileSystem() {
  static FileSystem files;
  return files;
}

}  // namespace miravel
