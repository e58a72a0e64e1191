#include "ical/work.h"

#include "convert/frame.h"

namespace miravel::ical {

void Work::LookAtInterruption() const { StopIfInterrupted(interruption_); }

}  // namespace miravel::ical
