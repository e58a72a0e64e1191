// The progress of a long conversion as a console tool shows it: one line
// on standard error, written over as the work goes, and taken away before
// the result is shown.
#ifndef MIRAVEL_CLI_PROGRESS_LINE_H_
#define MIRAVEL_CLI_PROGRESS_LINE_H_

#include <chrono>
#include <cstddef>
#include <string>

#include "convert/options.h"
#include "platform/console.h"

namespace miravel {

// The line itself: the percent of the input read where its size is known
// (else the megabytes read), the records so far and the speed.
std::string ProgressText(const Progress& progress, std::chrono::duration<double> elapsed);

class ProgressLine {
 public:
  enum class When {
    kNever,
    kOnATerminal,  // on a terminal, once the work has lasted a second
    kAlways,
  };

  ProgressLine(Console& console, When when);

  void Show(const Progress& progress);
  // Takes the line away, where one is shown.
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;

  Console& console_;
  bool wanted_;
  std::chrono::duration<double> delay_;
  Clock::time_point started_ = Clock::now();
  Clock::time_point shown_{};
  std::size_t width_ = 0;  // of the line shown, 0 for none
};

}  // namespace miravel

#endif  // MIRAVEL_CLI_PROGRESS_LINE_H_
