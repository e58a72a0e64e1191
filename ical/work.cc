/*
 * Stops the work, for a signal or another cause, by bringing the allowance down to what is used.
 */
#include "ical/work.h"

#include <utility>

namespace miravel::ical {

void Work::Stop(Status why) {
  if (!stopped()) status_ = std::move(why);
  allowed_ = used_;
}

void Work::LookAtInterruption() {
  if (interruption_ == nullptr) return;
  if (int signal_number = interruption_->load(std::memory_order_relaxed)) Stop(Status::Interrupted(signal_number));
}

}  // namespace miravel::ical
