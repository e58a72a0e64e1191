// One conversion request run on a thread of its own, so that the window
// that started it stays painted and movable while it runs. What the
// request shows is kept and shown by the dialog once the run has ended;
// how far it has come can be asked at any time; and it can be cancelled,
// which stops it as an interruption does (the output cut back, the
// interrupted message).
//
// Threads: every call comes from the thread that made the run; the run's
// own thread only calls the request.
#ifndef MIRAVEL_APP_MODEL_REQUEST_RUN_H_
#define MIRAVEL_APP_MODEL_REQUEST_RUN_H_

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/env.h"
#include "request/request.h"
#include "request/settings.h"

namespace miravel {

// What the request asked its front to do, in order.
struct RequestStep {
  enum class Kind { kMessage, kAfterHeaderMismatch };
  Kind kind;
  Message message;  // for kMessage
};

class RequestRun {
 public:
  // Starts the request on `settings`, with files and date through `env`,
  // which must outlive the run.
  RequestRun(Settings settings, Env& env);
  RequestRun(const RequestRun&) = delete;
  RequestRun& operator=(const RequestRun&) = delete;
  // Cancels a run that is still going and waits for its end.
  ~RequestRun();

  // True once the run has ended, waiting up to `timeout` for it.
  bool WaitFor(std::chrono::milliseconds timeout);
  void Wait();
  bool done() const;

  // The latest progress told, none before the input's first read.
  std::optional<Progress> progress() const;
  // Stops the conversion at its next record, through the interruption.
  void Cancel();

  // Once done: what the request showed and did, and its result.
  const std::vector<RequestStep>& steps() const { return steps_; }
  const RequestResult& result() const { return result_; }

 private:
  class Ui;
  class CancellableEnv : public EnvWrapper {
   public:
    using EnvWrapper::EnvWrapper;
    const std::atomic<int>& interruption() override { return cancel_; }
    std::atomic<int> cancel_{0};
  };

  void Run(Settings settings);

  CancellableEnv env_;
  mutable std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::optional<Progress> progress_;
  std::vector<RequestStep> steps_;
  RequestResult result_{Outcome::kConverted, std::nullopt};
  std::thread thread_;  // last: it starts once everything above is there
};

}  // namespace miravel

#endif  // MIRAVEL_APP_MODEL_REQUEST_RUN_H_
