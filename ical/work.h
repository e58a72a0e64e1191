// The work of one import, bounded: every step that expands a rule (a
// period looked at, an instance made, a zone's change) and every entry
// written is taken from one allowance, which grows with the input read, so
// that no calendar takes more than a few seconds a megabyte however its
// rules are made. Whatever the allowance cuts is said by the caller.
#ifndef MIRAVEL_ICAL_WORK_H_
#define MIRAVEL_ICAL_WORK_H_

#include <atomic>
#include <cstdint>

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
  void Read(std::uint64_t bytes) { allowed_ = kBase + kPerByte * bytes; }

  // Takes `steps`; false, taking none, once the allowance is spent. Every
  // 4096th call looks at the interruption, and throws Interrupted.
  bool Take(std::uint64_t steps = 1) {
    if (++calls_ % 4096 == 0) LookAtInterruption();
    if (steps > allowed_ - used_) return false;
    used_ += steps;
    return true;
  }

  std::uint64_t used() const { return used_; }

 private:
  void LookAtInterruption() const;

  const std::atomic<int>* interruption_;
  std::uint64_t allowed_ = kBase;
  std::uint64_t used_ = 0;
  std::uint64_t calls_ = 0;
};

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_WORK_H_
