// Stand-ins for the platform and for a front end, shared by the tests and
// the fuzzers: an Env that fails the nth read, write, flush or close as
// the system would and can fix the date, and a UI that records what a
// request shows.
#ifndef MIRAVEL_TESTS_TEST_ENV_H_
#define MIRAVEL_TESTS_TEST_ENV_H_

#include <optional>
#include <vector>

#include "platform/env.h"
#include "request/request_ui.h"

namespace miravel::testing {

enum class FaultOp { kRead, kWrite, kFlush, kClose, kCount };

class TestEnv : public EnvWrapper {
 public:
  explicit TestEnv(Env& target = DefaultEnv()) : EnvWrapper(target) {}

  // From now on, the nth call (from 1) of `op` on any file opened here
  // fails with `error_number`.
  void FailNth(FaultOp op, int n, int error_number);
  void FixDate(CalendarDate date) { date_ = date; }

  Status Open(const std::string& name, Access access, std::unique_ptr<File>* file) override;
  CalendarDate LocalDate() override { return date_ ? *date_ : EnvWrapper::LocalDate(); }

  // The failure this call of `op` is to give, if any; for the files.
  Status Next(FaultOp op);

 private:
  struct Plan {
    int fail_at = 0;  // 0: never
    int calls = 0;
    int error_number = 0;
  };
  Plan plans_[static_cast<int>(FaultOp::kCount)];
  std::optional<CalendarDate> date_;
};

class RecordingUi : public RequestUi {
 public:
  void ShowMessage(const Message& message) override { shown.push_back(message); }
  void AfterHeaderMismatch() override { ++after_mismatch; }

  std::vector<Message> shown;
  int after_mismatch = 0;
};

}  // namespace miravel::testing

#endif  // MIRAVEL_TESTS_TEST_ENV_H_
