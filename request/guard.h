// The one place where every way a conversion can fail — a file that
// fails, an interruption, too little memory — becomes the message of the
// outcome table that tells it.
#ifndef MIRAVEL_REQUEST_GUARD_H_
#define MIRAVEL_REQUEST_GUARD_H_

#include <exception>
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

// The failure that `thrown` stands for. `output`, when there is one, is
// given up first: cut back where it can be, and the message says whether
// it was. An interruption that came while a file failed is the failure.
Failure FailureOf(std::exception_ptr thrown, OutputFile* output, Env& env);

// Runs `work`; what it throws is its failure.
template <class Work>
std::optional<Failure> Guarded(OutputFile* output, Env& env, Work&& work) {
  try {
    work();
    return std::nullopt;
  } catch (...) {
    return FailureOf(std::current_exception(), output, env);
  }
}

}  // namespace miravel

#endif  // MIRAVEL_REQUEST_GUARD_H_
