// The work of one import, bounded: every step that expands a rule (a
// period looked at, an instance made, a zone's change) and every entry
// written is taken from one allowance, which grows with the input read, so
// that no calendar takes more than a few seconds a megabyte however its
// rules are made. Whatever the allowance cuts is said by the caller.
//
// It also ends with what stops the import in the middle of a component
// (an interruption, a report or a scratch file that failed): nothing more
// is given then, so that every loop that takes from it ends at once.
#ifndef MIRAVEL_ICAL_WORK_H_
#define MIRAVEL_ICAL_WORK_H_

#include <atomic>
#include <cstdint>

#include "platform/status.h"

namespace miravel::ical {

class Work {
 public:
  explicit Work(const std::atomic<int>* interruption) : interruption_(interruption) {}

  // Steps a run may take before any input is read, and for each byte read:
  // a step is 10 to 20 ns here, 0.2 s of work and 1 s a megabyte.
  static constexpr std::uint64_t kBase = std::uint64_t{16} << 20;
  static constexpr std::uint64_t kPerByte = 64;
  // What an entry costs besides the steps that found it: the making of its
  // record line, its times in the zones, its place among the held records.
  static constexpr std::uint64_t kPerEntry = 40;

  // The input read so far.
  void Read(std::uint64_t bytes) {
    if (!stopped()) allowed_ = kBase + kPerByte * bytes;
  }

  // Takes `steps`; false, taking none, once the allowance is spent or the
  // work has stopped. Every 4096th call looks at the interruption, which
  // stops it.
  bool Take(std::uint64_t steps = 1) {
    if (++calls_ % 4096 == 0) LookAtInterruption();
    if (steps > allowed_ - used_) return false;
    used_ += steps;
    return true;
  }

  // Ends the work for `why` (the first reason is kept): from now on Take
  // gives nothing.
  void Stop(Status why);
  bool stopped() const { return !status_.ok(); }
  // Why it stopped; ok while it goes on.
  const Status& status() const { return status_; }

  std::uint64_t used() const { return used_; }

 private:
  void LookAtInterruption();

  const std::atomic<int>* interruption_;
  std::uint64_t allowed_ = kBase;
  std::uint64_t used_ = 0;
  std::uint64_t calls_ = 0;
  Status status_;
};

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_WORK_H_
