/*
 * Turns a Status into the message a conversion ends with, giving up the output on the way.
 * FailureOf sorts the status and hands it to Interruption or GivingUp. Both call Discard on the
 * output before the message is finished, because its answer decides what can be said of the bytes
 * already written.
 */
#include "request/guard.h"

namespace miravel {
namespace {

MessageId FileFailureMessage(Status::Op op) {
  switch (op) {
    case Status::Op::kOpen: return MessageId::kOpenFailure;
    case Status::Op::kRead: return MessageId::kReadFailure;
    case Status::Op::kWrite: return MessageId::kWriteFailure;
    case Status::Op::kClose: return MessageId::kCloseFailure;
    case Status::Op::kNone: break;
  }
  return MessageId::kReadFailure;
}

Failure Interruption(int signal_number, OutputFile* output) {
  Discarded left = output != nullptr ? output->Discard() : Discarded::kUntouched;
  switch (left) {
    case Discarded::kUntouched: return {MessageId::kInterrupted, {}, signal_number};
    case Discarded::kCut:
      // An output that began at 0 is empty after the cut; one that began at 120 keeps its first
      // 120 bytes.
      return {output->origin().at == 0 ? MessageId::kInterruptedEmptied : MessageId::kInterruptedCutBack,
              MessageValues::Path(output->path()), signal_number};
    case Discarded::kPartial: break;
  }
  // output isn't null here: without one, left is kUntouched.
  return {MessageId::kInterruptedPartial, MessageValues::Path(output->path()), signal_number};
}

// A failure that gives up the output: the failure's own message, and a
// note where what was written could not be taken back out.
Failure GivingUp(Failure failure, OutputFile* output) {
  if (output != nullptr && output->Discard() == Discarded::kPartial) {
    failure.values.notes.push_back(MakeMessage(MessageId::kIncompleteOutput,
                                               MessageValues::Path(output->path())).text);
  }
  return failure;
}

}  // namespace

Failure FailureOf(const Status& status, OutputFile* output, Env& env) {
  if (status.op() != Status::Op::kNone) {
    // A file's failure, or the interruption that broke its call off.
    int signal_number = env.interruption().load();
    // The number comes from env, since the status of a call broken off holds the system's error
    // number.
    if (status.kind() == Status::Kind::kInterrupted || signal_number != 0) {
      return Interruption(signal_number, output);
    }
    return GivingUp({FileFailureMessage(status.op()), MessageValues::Path(status.path(), status.reason())},
                    output);
  }
  switch (status.kind()) {
    case Status::Kind::kInterrupted: return Interruption(status.code(), output);
    case Status::Kind::kNoMemory: return GivingUp({MessageId::kNoMemory, {}}, output);
    case Status::Kind::kOk:
    // A failure that names no file has no path to show, so it is told as unexpected, with its
    // reason.
    case Status::Kind::kFailed:
    case Status::Kind::kUnexpected: break;
  }
  return GivingUp({MessageId::kUnexpected, MessageValues::Path({}, status.reason())}, output);
}

}  // namespace miravel
