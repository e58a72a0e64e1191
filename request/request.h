// The conversion request: what one press of 実行 does. It checks the
// settings in a fixed order, test-opens both files, runs the converter that
// the converter table names, with the writer of the output's kind, and
// reports the outcome in one message.
#ifndef MIRAVEL_REQUEST_REQUEST_H_
#define MIRAVEL_REQUEST_REQUEST_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "convert/options.h"
#include "platform/env.h"
#include "request/outcomes.h"
#include "request/request_ui.h"
#include "request/settings.h"

namespace miravel {

struct Format;

struct RequestResult {
  Outcome outcome;
  // The records the converter wrote, once the input's header had passed.
  std::optional<std::int64_t> records;
  // What interrupted the request, for kInterrupted.
  int signal_number = 0;

  int exit_code() const { return ExitCode(outcome, signal_number); }
};

// Files are opened, and the run date taken, through `env`. The output is
// a conversion of the input, or another kind of file made of its records
// (see Settings::output_kind). A conversion that cannot finish (a file
// failure, too little memory, an interruption caught by the Env) cuts its
// output back to where it began where it can; a malformed record leaves
// the records before it.
RequestResult RunRequest(const Settings& settings, RequestUi& ui, Env& env = DefaultEnv());

// Checks the input without converting it: the same settings checks (but
// those of the output), the input's test open and dispatch, then every
// record through the header and record tests of the conversion, or of the
// output kind chosen. Each malformed record goes to `report`; the summary
// is the one message shown. A report that fails stops the check in its
// status, as a file that fails does.
RequestResult CheckInput(const Settings& settings, RequestUi& ui,
                         const std::function<Status(const Problem&)>& report,
                         Env& env = DefaultEnv());

// The format the input of these settings is read in, as their conversion
// reads it, for a view of its records; none, and *why set to the text of
// the first check of the input that fails, or to why a calendar has no
// such view.
const Format* ViewedFormat(const Settings& settings, std::string* why);

}  // namespace miravel

#endif  // MIRAVEL_REQUEST_REQUEST_H_
