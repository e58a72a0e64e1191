#include "app/model/request_run.h"

#include <exception>
#include <utility>

namespace miravel {
namespace {

// A cancel is an interruption as Ctrl+C makes one: SIGINT, 2 on every
// platform Miravel runs on.
constexpr int kCancelSignal = 2;

}  // namespace

// Keeps what the request shows for the dialog's thread; progress is
// shared as it comes.
class RequestRun::Ui : public RequestUi {
 public:
  explicit Ui(RequestRun& run) : run_(run) {}

  void ShowMessage(const Message& message) override {
    steps.push_back({RequestStep::Kind::kMessage, message});
  }
  Front front() const override { return Front::kDialog; }
  // A warning is shown in its own box, before the result it goes with.
  void ShowWarning(const Message& message) override { ShowMessage(message); }
  void AfterHeaderMismatch() override { steps.push_back({RequestStep::Kind::kAfterHeaderMismatch, {}}); }
  void ShowProgress(const Progress& p) override {
    std::lock_guard lock(run_.mutex_);
    run_.progress_ = p;
  }

  std::vector<RequestStep> steps;

 private:
  RequestRun& run_;
};

RequestRun::RequestRun(Settings settings, Env& env)
    : env_(env), thread_([this, s = std::move(settings)]() mutable { Run(std::move(s)); }) {}

RequestRun::~RequestRun() {
  Cancel();
  if (thread_.joinable()) thread_.join();
}

void RequestRun::Run(Settings settings) {
  Ui ui(*this);
  RequestResult result{Outcome::kFileFailure, std::nullopt};
  try {
    result = RunRequest(settings, ui, env_);
  } catch (...) {
    // The request guards the conversion; this is the little before it
    // (a message that found no memory), which must not end the program.
    ui.steps.push_back({RequestStep::Kind::kMessage, MakeMessage(MessageId::kNoMemory)});
  }
  std::lock_guard lock(mutex_);
  steps_ = std::move(ui.steps);
  result_ = result;
  done_ = true;
  ended_.notify_all();
}

bool RequestRun::WaitFor(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (!ended_.wait_for(lock, timeout, [this] { return done_; })) return false;
  lock.unlock();
  if (thread_.joinable()) thread_.join();
  return true;
}

void RequestRun::Wait() {
  if (thread_.joinable()) thread_.join();
}

bool RequestRun::done() const {
  std::lock_guard lock(mutex_);
  return done_;
}

std::optional<Progress> RequestRun::progress() const {
  std::lock_guard lock(mutex_);
  return progress_;
}

void RequestRun::Cancel() {
  int none = 0;
  env_.cancel_.compare_exchange_strong(none, kCancelSignal);
}

}  // namespace miravel
