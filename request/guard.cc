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
  return MessageId::kReadFailure;
}

Failure Interruption(int signal_number, OutputFile* output) {
  if (output == nullptr) return {MessageId::kInterrupted, {}, signal_number};
  bool cut = output->Discard();
  return {cut ? MessageId::kInterruptedEmptied : MessageId::kInterruptedPartial,
          MessageValues::Path(output->path()), signal_number};
}

}  // namespace

Failure FailureOf(std::exception_ptr thrown, OutputFile* output, Env& env) {
  try {
    std::rethrow_exception(thrown);
  } catch (const Interrupted& interrupted) {
    return Interruption(interrupted.signal_number, output);
  } catch (const FileError& error) {
    int signal_number = env.interruption().load();
    if (error.status().kind() == Status::Kind::kInterrupted || signal_number != 0) {
      return Interruption(signal_number, output);
    }
    if (output != nullptr) output->Discard();
    return {FileFailureMessage(error.op()), MessageValues::Path(error.path(), error.reason())};
  } catch (const std::bad_alloc&) {
    if (output != nullptr) output->Discard();
    return {MessageId::kNoMemory, {}};
  } catch (const std::system_error& error) {
    if (output != nullptr) output->Discard();
    // A thread that cannot be had is memory that cannot be had.
    if (error.code() == std::errc::resource_unavailable_try_again) return {MessageId::kNoMemory, {}};
    return {MessageId::kUnexpected, MessageValues::Path({}, error.what())};
  } catch (const std::exception& error) {
    if (output != nullptr) output->Discard();
    return {MessageId::kUnexpected, MessageValues::Path({}, error.what())};
  } catch (...) {
    if (output != nullptr) output->Discard();
    return {MessageId::kUnexpected, MessageValues::Path({}, "?")};
  }
}

}  // namespace miravel
