#include "tests/test_env.h"

#include <cstring>

namespace miravel::testing {
namespace {

class FaultFile : public File {
 public:
  FaultFile(std::unique_ptr<File> file, TestEnv& env)
      : File(file->name()), file_(std::move(file)), env_(env) {}

  Status Read(char* buffer, std::size_t n, std::size_t* got) override {
    Status s = env_.Next(FaultOp::kRead);
    return s.ok() ? file_->Read(buffer, n, got) : s;
  }
  Status Write(const char* data, std::size_t n) override {
    Status s = env_.Next(FaultOp::kWrite);
    return s.ok() ? file_->Write(data, n) : s;
  }
  Status Flush() override {
    Status s = env_.Next(FaultOp::kFlush);
    return s.ok() ? file_->Flush() : s;
  }
  Status Truncate() override { return file_->Truncate(); }
  // A failed close still lets the file go, as the system's does.
  Status Close() override {
    Status s = env_.Next(FaultOp::kClose);
    Status closed = file_->Close();
    return s.ok() ? closed : s;
  }
  bool regular() const override { return file_->regular(); }

 private:
  std::unique_ptr<File> file_;
  TestEnv& env_;
};

}  // namespace

void TestEnv::FailNth(FaultOp op, int n, int error_number) {
  plans_[static_cast<int>(op)] = {n, 0, error_number};
}

Status TestEnv::Next(FaultOp op) {
  Plan& plan = plans_[static_cast<int>(op)];
  if (plan.fail_at == 0 || ++plan.calls != plan.fail_at) return {};
  return {plan.error_number, std::strerror(plan.error_number)};
}

Status TestEnv::Open(const std::string& name, Access access, std::unique_ptr<File>* file) {
  std::unique_ptr<File> opened;
  Status s = EnvWrapper::Open(name, access, &opened);
  if (s.ok()) *file = std::make_unique<FaultFile>(std::move(opened), *this);
  return s;
}

}  // namespace miravel::testing
