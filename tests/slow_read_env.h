// An Env whose files run a hook before each read of an input, so that a
// conversion lasts as long as a test wants: the dialog's tests wait on a
// gate there, or sleep.
#ifndef MIRAVEL_TESTS_SLOW_READ_ENV_H_
#define MIRAVEL_TESTS_SLOW_READ_ENV_H_

#include <functional>
#include <memory>
#include <string>

#include "platform/env.h"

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
  class SlowFile : public File {
   public:
    SlowFile(std::unique_ptr<File> file, const std::function<void()>& before_read)
        : File(file->name()), file_(std::move(file)), before_read_(before_read) {}
    Status Read(char* buffer, std::size_t n, std::size_t* got) override {
      before_read_();
      return file_->Read(buffer, n, got);
    }
    Status Write(const char* data, std::size_t n) override { return file_->Write(data, n); }
    Status Flush() override { return file_->Flush(); }
    Status Truncate(std::uint64_t size) override { return file_->Truncate(size); }
    Status Close() override { return file_->Close(); }
    bool regular() const override { return file_->regular(); }
    std::optional<std::uint64_t> Size() override { return file_->Size(); }
    bool inherited() const override { return file_->inherited(); }
    std::optional<std::uint64_t> AppendPoint() override { return file_->AppendPoint(); }

   private:
    std::unique_ptr<File> file_;
    const std::function<void()>& before_read_;
  };

  std::function<void()> before_read_;
};

}  // namespace miravel::testing

#endif  // MIRAVEL_TESTS_SLOW_READ_ENV_H_
