// What a call to the platform gives back: success, or a failure with its
// kind, the system's error number and the system's own words for it.
#ifndef MIRAVEL_PLATFORM_STATUS_H_
#define MIRAVEL_PLATFORM_STATUS_H_

#include <string>
#include <utility>

namespace miravel {

class Status {
 public:
  enum class Kind {
    kOk,
    kFailed,       // the system refused or could not
    kInterrupted,  // an interruption the process has caught broke the call off
  };

  Status() = default;
  static Status Failed(int code, std::string reason) {
    return Status(Kind::kFailed, code, std::move(reason));
  }
  static Status Interrupted(int code, std::string reason) {
    return Status(Kind::kInterrupted, code, std::move(reason));
  }

  bool ok() const { return kind_ == Kind::kOk; }
  Kind kind() const { return kind_; }
  int code() const { return code_; }
  const std::string& reason() const { return reason_; }

 private:
  Status(Kind kind, int code, std::string reason)
      : kind_(kind), code_(code), reason_(std::move(reason)) {}

  Kind kind_ = Kind::kOk;
  int code_ = 0;
  std::string reason_;
};

}  // namespace miravel

#endif  // MIRAVEL_PLATFORM_STATUS_H_
