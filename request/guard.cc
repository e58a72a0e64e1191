/*
 * Turns a caught exception into the message to show, giving up the output on the way. FailureOf
 * throws the exception again to sort it by type, then passes it to Interruption or GivingUp, and
 * both call Discard on the output and let its result shape the message.
 */
#include "request/guard.h"

#include <new>
#include <system_error>

#include "convert/converter.h"

namespace miravel {
namespace {

MessageId FileFailureMessage(FileError::Op op) {
  switch (op) {
    case FileError::Op::kOpen: return MessageId::kOpenFailure;
    case FileError::Op::kRead: return MessageId::kReadFailure;
    case FileError::Op::kWrite: return MessageId::kWriteFailure;
    case FileError::Op::kClose: return MessageId::kCloseFailure;
  }
  // Reached only by a value that is none of the enumerators.
  return MessageId::kReadFailure;
}

Failure Interruption(int signal_number, OutputFile* output) {
  // Without an output the result is kUntouched, so the cases below that use the pointer are
  // reached only when there is one.
  Discarded left = output != nullptr ? output->Discard() : Discarded::kUntouched;
  switch (left) {
    case Discarded::kUntouched: return {MessageId::kInterrupted, {}, signal_number};
    case Discarded::kCut:
      // Where the output began decides the wording: at 0 the file is now empty, at 120 its first
      // 120 bytes are still there.
      return {output->origin().at == 0 ? MessageId::kInterruptedEmptied : MessageId::kInterruptedCutBack,
              MessageValues::Path(output->path()), signal_number};
    case Discarded::kPartial: break;
  }
  return {MessageId::kInterruptedPartial, MessageValues::Path(output->path()), signal_number};
}

// A failure that gives up the output: the failure's own message, and a
// note where what was written could not be taken back out.
Failure GivingUp(Failure failure, OutputFile* output) {
  // Discard runs for every output, not just for the note: the test is also what gives the output
  // up.
  if (output != nullptr && output->Discard() == Discarded::kPartial) {
    failure.values.notes.push_back(MakeMessage(MessageId::kIncompleteOutput,
                                               MessageValues::Path(output->path())).text);
  }
  return failure;
}

}  // namespace

Failure FailureOf(std::exception_ptr thrown, OutputFile* output, Env& env) {
  try {
    std::rethrow_exception(thrown);
  } catch (const Interrupted& interrupted) {
    return Interruption(interrupted.signal_number, output);
  } catch (const FileError& error) {
    int signal_number = env.interruption().load();
    // Either sign is enough. A signal that has been noted turns even an ordinary file error into
    // an interruption, so the user is not told of a file fault after stopping the work.
    if (error.status().kind() == Status::Kind::kInterrupted || signal_number != 0) {
      return Interruption(signal_number, output);
    }
    return GivingUp({FileFailureMessage(error.op()), MessageValues::Path(error.path(), error.reason())},
                    output);
  } catch (const std::bad_alloc&) {
    // bad_alloc and system_error both derive from std::exception, so their handlers have to stand
    // before that one or would never be reached.
    return GivingUp({MessageId::kNoMemory, {}}, output);
  } catch (const std::system_error& error) {
    // A thread that cannot be had is memory that cannot be had.
    if (error.code() == std::errc::resource_unavailable_try_again) {
      return GivingUp({MessageId::kNoMemory, {}}, output);
    }
    return GivingUp({MessageId::kUnexpected, MessageValues::Path({}, error.what())}, output);
  } catch (const std::exception& error) {
    return GivingUp({MessageId::kUnexpected, MessageValues::Path({}, error.what())}, output);
  } catch (...) {
    // What is thrown here is no std::exception and carries no text, so "?" stands as the reason.
    return GivingUp({MessageId::kUnexpected, MessageValues::Path({}, "?")}, output);
  }
}

}  // namespace miravel
