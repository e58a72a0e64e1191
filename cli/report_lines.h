// The check report's lines on standard output. A terminal gets each line
// as it is found; anything else gets them gathered into writes of some
// size, as a line a time made one system call for every problem.
#ifndef MIRAVEL_CLI_REPORT_LINES_H_
#define MIRAVEL_CLI_REPORT_LINES_H_

#include <string>

#include "convert/options.h"
#include "platform/console.h"

namespace miravel {

class ReportLines {
 public:
  explicit ReportLines(Console& console);
  ReportLines(const ReportLines&) = delete;
  ReportLines& operator=(const ReportLines&) = delete;

  // A write that standard output refuses is its status, which stops the
  // check.
  Status Add(const Problem& problem);
  // Writes what has been gathered.
  Status Flush();

 private:
  Console& console_;
  bool each_line_;
  std::string pending_;
};

}  // namespace miravel

#endif  // MIRAVEL_CLI_REPORT_LINES_H_
