// What a call to the platform gives back, and what stops a conversion: the
// one value every failure travels in, from the file that failed or the
// check that saw an interruption up to the request, which turns it into
// the outcome's message. Its kind, the system's error number (or the
// signal's) and the system's own words; and, for a file's failure, which
// call on which file.
#ifndef MIRAVEL_PLATFORM_STATUS_H_
#define MIRAVEL_PLATFORM_STATUS_H_

#include <exception>
#include <new>
#include <string>
#include <system_error>
#include <utility>

namespace miravel {

class Status {
 public:
  enum class Kind {
    kOk,
    kFailed,       // the system refused or could not
    kInterrupted,  // an interruption the process has caught broke the call off, or stopped the run
    kNoMemory,     // too little memory, or a thread that could not be had, to go on
    kUnexpected,   // anything else that stopped a run, in the words of what stopped it
  };
  // The call on a file that failed, where it was one.
  enum class Op { kNone, kOpen, kRead, kWrite, kClose };

  Status() = default;
  static Status Failed(int code, std::string reason) {
    return Status(Kind::kFailed, code, std::move(reason));
  }
  // `code`: the system's error number where a call was broken off; the
  // signal's number where a run saw the interruption between calls.
  static Status Interrupted(int code, std::string reason = {}) {
    return Status(Kind::kInterrupted, code, std::move(reason));
  }
  static Status NoMemory() { return Status(Kind::kNoMemory, 0, {}); }
  static Status Unexpected(std::string reason) { return Status(Kind::kUnexpected, 0, std::move(reason)); }

  // The same failure, said of `op` on the file the user knows as `path`.
  Status On(Op op, std::string path) && {
    op_ = op;
    path_ = std::move(path);
    return std::move(*this);
  }

  bool ok() const { return kind_ == Kind::kOk; }
  Kind kind() const { return kind_; }
  int code() const { return code_; }
  const std::string& reason() const { return reason_; }
  Op op() const { return op_; }
  const std::string& path() const { return path_; }

 private:
  Status(Kind kind, int code, std::string reason)
      : kind_(kind), code_(code), reason_(std::move(reason)) {}

  Kind kind_ = Kind::kOk;
  int code_ = 0;
  Op op_ = Op::kNone;
  std::string reason_;
  std::string path_;
};

// Inside a catch: the status of what the standard library (or a library
// that throws through it) threw. A reason that finds no memory to be kept
// in is no memory.
inline Status StatusOfCaught() noexcept {
  try {
    try {
      throw;
    } catch (const std::bad_alloc&) {
      return Status::NoMemory();
    } catch (const std::system_error& error) {
      // A thread that cannot be had is memory that cannot be had.
      if (error.code() == std::errc::resource_unavailable_try_again) return Status::NoMemory();
      return Status::Unexpected(error.what());
    } catch (const std::exception& error) {
      return Status::Unexpected(error.what());
    } catch (...) {
      return Status::Unexpected("?");
    }
  } catch (...) {
    return Status::NoMemory();
  }
}

}  // namespace miravel

#endif  // MIRAVEL_PLATFORM_STATUS_H_
