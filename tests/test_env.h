// Stand-ins for the platform and for a front end, shared by the tests and
// the fuzzers: an Env that makes the nth open, read, write, flush or close
// fail as the system would (or be interrupted, or run out of memory) and
// can fix the date, and a UI that records what a request shows.
#ifndef MIRAVEL_TESTS_TEST_ENV_H_
#define MIRAVEL_TESTS_TEST_ENV_H_

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/env.h"
#include "request/request_ui.h"

namespace miravel::testing {

enum class FaultOp { kOpen, kRead, kWrite, kFlush, kClose, kCount };

// Forwards every call to another File; a wrapper overrides what it changes.
class FileWrapper : public File {
 public:
  explicit FileWrapper(std::unique_ptr<File> file) : File(file->name()), file_(std::move(file)) {}

  Status Read(char* buffer, std::size_t n, std::size_t* got) override { return file_->Read(buffer, n, got); }
  Status Write(const char* data, std::size_t n) override { return file_->Write(data, n); }
  Status Flush() override { return file_->Flush(); }
  Status Truncate(std::uint64_t size) override { return file_->Truncate(size); }
  Status Close() override { return file_->Close(); }
  bool regular() const override { return file_->regular(); }
  std::optional<std::uint64_t> Size() override { return file_->Size(); }
  bool inherited() const override { return file_->inherited(); }
  std::optional<std::uint64_t> AppendPoint() override { return file_->AppendPoint(); }
  bool created() const override { return file_->created(); }

 private:
  std::unique_ptr<File> file_;
};

class TestEnv : public EnvWrapper {
 public:
  explicit TestEnv(Env& target = DefaultEnv()) : EnvWrapper(target) {}

  // From now on, the nth call (from 1) of `op` on any file opened here
  // does `fault` instead: its status is the call's.
  void OnNth(FaultOp op, int n, std::function<Status()> fault);
  // ...fails with `error_number`,
  void FailNth(FaultOp op, int n, int error_number);
  // ...is broken off by the signal `signal_number`, as by a real one,
  void InterruptNth(FaultOp op, int n, int signal_number);
  // ...finds no memory.
  void NoMemoryAtNth(FaultOp op, int n);

  void FixDate(CalendarDate date) { date_ = date; }

  Status Open(const std::string& name, Access access, std::unique_ptr<File>* file) override;
  // A scratch file's writes and reads count as the files' writes and reads.
  Status OpenScratch(std::unique_ptr<ScratchFile>* file) override;
  CalendarDate LocalDate() override { return date_ ? *date_ : EnvWrapper::LocalDate(); }
  const std::atomic<int>& interruption() override { return interruption_; }

  // What this call of `op` is to give: a fault's status, or none.
  std::optional<Status> Next(FaultOp op);

 private:
  struct Plan {
    int fail_at = 0;  // 0: never
    int calls = 0;
    std::function<Status()> fault;
  };
  Plan plans_[static_cast<int>(FaultOp::kCount)];
  std::optional<CalendarDate> date_;
  std::atomic<int> interruption_{0};
};

class RecordingUi : public RequestUi {
 public:
  void ShowMessage(const Message& message) override { shown.push_back(message); }
  Front front() const override { return where; }
  void AfterHeaderMismatch() override { ++after_mismatch; }
  void ShowProgress(const Progress& p) override { progress.push_back(p); }

  std::vector<Message> shown;
  std::vector<Progress> progress;
  int after_mismatch = 0;
  Front where = Front::kDialog;
};

}  // namespace miravel::testing

#endif  // MIRAVEL_TESTS_TEST_ENV_H_
