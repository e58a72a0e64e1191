/*
 * Makes chosen file operations fail on cue. A test plans a fault for one kind of operation; Open
 * and OpenScratch then hand out wrapped files, which ask Next before passing a call on. Calls are
 * counted per kind across all files of the TestEnv, which must outlive those files because they
 * refer back to it.
 */
#include "tests/test_env.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace miravel::testing {
namespace {

class FaultFile : public FileWrapper {
 public:
  FaultFile(std::unique_ptr<File> file, TestEnv& env) : FileWrapper(std::move(file)), env_(env) {}

  Status Read(char* buffer, std::size_t n, std::size_t* got) override {
    std::optional<Status> fault = env_.Next(FaultOp::kRead);
    // On a fault the real read is not made, and got is left untouched here.
    return fault ? *fault : FileWrapper::Read(buffer, n, got);
  }
  Status Write(const char* data, std::size_t n) override {
    std::optional<Status> fault = env_.Next(FaultOp::kWrite);
    return fault ? *fault : FileWrapper::Write(data, n);
  }
  Status Flush() override {
    std::optional<Status> fault = env_.Next(FaultOp::kFlush);
    return fault ? *fault : FileWrapper::Flush();
  }
  // A failed close still lets the file go, as the system's does.
  Status Close() override {
    std::optional<Status> fault = env_.Next(FaultOp::kClose);
    Status closed = FileWrapper::Close();
    return fault ? *fault : closed;
  }

 private:
  TestEnv& env_;
};

class FaultScratch : public ScratchFile {
 public:
  // The name is read before file is moved from, as a base is initialized before the members.
  FaultScratch(std::unique_ptr<ScratchFile> file, TestEnv& env)
      : ScratchFile(file->name()), file_(std::move(file)), env_(env) {}

  Status Append(const char* data, std::size_t n) override {
    std::optional<Status> fault = env_.Next(FaultOp::kWrite);
    return fault ? *fault : file_->Append(data, n);
  }
  Status ReadAt(std::uint64_t offset, char* buffer, std::size_t n, std::size_t* got) override {
    std::optional<Status> fault = env_.Next(FaultOp::kRead);
    return fault ? *fault : file_->ReadAt(offset, buffer, n, got);
  }

 private:
  std::unique_ptr<ScratchFile> file_;
  TestEnv& env_;
};

}  // namespace

void TestEnv::OnNth(FaultOp op, int n, std::function<Status()> fault) {
  // Replaces any earlier plan for this operation and restarts its count at 0.
  plans_[static_cast<int>(op)] = {n, 0, std::move(fault)};
}

void TestEnv::FailNth(FaultOp op, int n, int error_number) {
  OnNth(op, n, [error_number] { return Status::Failed(error_number, std::strerror(error_number)); });
}

void TestEnv::InterruptNth(FaultOp op, int n, int signal_number) {
  OnNth(op, n, [this, signal_number] {
    // Set when the nth call happens, not when it is planned, and before the caller sees the
    // status.
    interruption_.store(signal_number);
    return Status::Interrupted(EINTR, std::strerror(EINTR));
  });
}

void TestEnv::NoMemoryAtNth(FaultOp op, int n) {
  // The exception passes through Next and out of the file's method, so the caller gets no status.
  OnNth(op, n, []() -> Status { throw std::bad_alloc(); });
}

std::optional<Status> TestEnv::Next(FaultOp op) {
  Plan& plan = plans_[static_cast<int>(op)];
  // Calls are counted only while a plan is set. With n = 3, calls 1 and 2 pass, call 3 faults, and
  // later ones pass again.
  if (plan.fail_at == 0 || ++plan.calls != plan.fail_at) return std::nullopt;
  return plan.fault();
}

Status TestEnv::OpenScratch(std::unique_ptr<ScratchFile>* file) {
  std::unique_ptr<ScratchFile> opened;
  // Opening a scratch file does not count as a kOpen call.
  Status s = EnvWrapper::OpenScratch(&opened);
  if (s.ok()) *file = std::make_unique<FaultScratch>(std::move(opened), *this);
  return s;
}

Status TestEnv::Open(const std::string& name, Access access, std::unique_ptr<File>* file) {
  if (std::optional<Status> fault = Next(FaultOp::kOpen)) return *fault;
  std::unique_ptr<File> opened;
  Status s = EnvWrapper::Open(name, access, &opened);
  if (s.ok()) *file = std::make_unique<FaultFile>(std::move(opened), *this);
  return s;
}

}  // namespace miravel::testing
