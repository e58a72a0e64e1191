// An Env whose files run a hook before each read of an input, so that a
// conversion lasts as long as a test wants: the dialog's tests wait on a
// gate there, or sleep.
#ifndef MIRAVEL_TESTS_SLOW_READ_ENV_H_
#define MIRAVEL_TESTS_SLOW_READ_ENV_H_

#include <functional>
#include <memory>
#include <string>

#include "platform/env.h"
#include "tests/test_env.h"

namespace miravel::testing {

class SlowReadEnv : public EnvWrapper {
 public:
  explicit SlowReadEnv(std::function<void()> before_read, Env& target = DefaultEnv())
      : EnvWrapper(target), before_read_(std::move(before_read)) {}

  Status Open(const std::string& name, Access access, std::unique_ptr<File>* file) override {
    Status s = EnvWrapper::Open(name, access, file);
    if (s.ok() && access == Access::kRead) *file = std::make_unique<SlowFile>(std::move(*file), before_read_);
    return s;
  }

 private:
  class SlowFile : public FileWrapper {
   public:
    SlowFile(std::unique_ptr<File> file, const std::function<void()>& before_read)
        : FileWrapper(std::move(file)), before_read_(before_read) {}
    Status Read(char* buffer, std::size_t n, std::size_t* got) override {
      before_read_();
      return FileWrapper::Read(buffer, n, got);
    }

   private:
    const std::function<void()>& before_read_;
  };

  std::function<void()> before_read_;
};

}  // namespace miravel::testing

#endif  // MIRAVEL_TESTS_SLOW_READ_ENV_H_
