// The one place where every way a conversion can fail — a file that
// fails, an interruption, too little memory — becomes the message of the
// outcome table that tells it: what the conversion ends in, and what the
// standard library throws on the way.
#ifndef MIRAVEL_REQUEST_GUARD_H_
#define MIRAVEL_REQUEST_GUARD_H_

#include <optional>

#include "convert/io/file.h"
#include "platform/env.h"
#include "request/outcomes.h"

namespace miravel {

struct Failure {
  MessageId id;
  MessageValues values;
  int signal_number = 0;
};

// The failure that `status` stands for. `output`, when there is one, is
// given up first: cut back where it can be, and the message says whether
// it was. An interruption that came while a file failed is the failure.
Failure FailureOf(const Status& status, OutputFile* output, Env& env);

// Runs `work`, which returns a Status; its failure, or what it throws.
template <class Work>
std::optional<Failure> Guarded(OutputFile* output, Env& env, Work&& work) {
  Status status;
  try {
    status = work();
  } catch (...) {
    status = StatusOfCaught();
  }
  if (status.ok()) return std::nullopt;
  return FailureOf(status, output, env);
}

}  // namespace miravel

#endif  // MIRAVEL_REQUEST_GUARD_H_
