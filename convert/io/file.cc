/*
 * Moves a converter's bytes to and from a File and throws a failed Status as a FileError;
 * Discard() instead reports what is left. Output gathers in one buffer, and the header's inline
 * writers come here only when it lacks room. What leaves the buffer goes through WriteAll(), which
 * cuts a file opened by name before its first write.
 */
#include "convert/io/file.h"

#include <algorithm>
#include <utility>

namespace miravel {
namespace {

// As much as one write gives the system: enough that a write's own cost
// is small beside its copying, small enough to stay in the cache.
constexpr std::size_t kOutputBuffer = 64 * 1024;

[[noreturn]] void Throw(FileError::Op op, const std::string& path, Status status) {
  throw FileError(op, path, std::move(status));
}

}  // namespace

// The base is built first, so the message reads path and status before the members move them away.
FileError::FileError(Op op, std::string path, Status status)
    : std::runtime_error(path + ": " + status.reason()),
      op_(op),
      path_(std::move(path)),
      status_(std::move(status)) {}

std::unique_ptr<File> OpenOrThrow(Env& env, const std::string& name, Access access) {
  std::unique_ptr<File> file;
  if (Status s = env.Open(name, access, &file); !s.ok()) Throw(FileError::Op::kOpen, name, s);
  return file;
}

InputFile::InputFile(std::unique_ptr<File> file) : file_(std::move(file)), size_(file_->Size()) {}

std::size_t InputFile::Read(char* buffer, std::size_t n) {
  std::size_t got = 0;
  if (Status s = file_->Read(buffer, n, &got); !s.ok()) Throw(FileError::Op::kRead, path(), s);
  bytes_read_ += got;
  return got;
}

void InputFile::Close() {
  if (std::exchange(closed_, true)) return;
  if (Status s = file_->Close(); !s.ok()) Throw(FileError::Op::kClose, path(), s);
}

OutputOrigin OutputOrigin::Of(File& file) {
  if (!file.inherited()) return {0, true};
  return {file.AppendPoint(), false};
}

OutputFile::OutputFile(std::unique_ptr<File> file)
    : file_(std::move(file)),
      origin_(OutputOrigin::Of(*file_)),
      bytes_(new char[kOutputBuffer]),
      buffer_(bytes_.get()),
      capacity_(kOutputBuffer) {}

void OutputFile::Failed(const Status& status) { Throw(FileError::Op::kWrite, path(), status); }

void OutputFile::BeforeWriting() {
  // Set before the cut is tried, so that after a failed cut Discard() does not report the file as
  // untouched.
  if (std::exchange(written_, true) || !origin_.cut_before_writing) return;
  if (Status s = file_->Truncate(*origin_.at); !s.ok()) Failed(s);
}

void OutputFile::WriteLineSlow(std::string_view text) {
  Flush();
  // The buffer is empty now, so a line that fits takes the inline path and cannot come back here:
  // 65534 bytes fit with their CR LF, 65535 go out directly.
  if (text.size() + 2 <= capacity_) {
    WriteLine(text);
    return;
  }
  WriteAll(text.data(), text.size());
  WriteAll("\r\n", 2);
}

void OutputFile::WriteSlow(std::string_view bytes) {
  Flush();
  if (bytes.size() <= capacity_) {
    Write(bytes);
  } else {
    WriteAll(bytes.data(), bytes.size());
  }
}

OutputFile::LineRoom OutputFile::MakeRoom(std::size_t n) {
  Flush();
  // Two bytes stay back for the line end CommitLine() adds unchecked: a request for 100000 gets
  // 65534.
  return {buffer_, buffer_ + std::min(n, capacity_ - 2)};
}

void OutputFile::Flush() {
  // Zeroed before writing, so that a later flush does not send a failed write's bytes again.
  std::size_t n = std::exchange(used_, 0);
  if (n > 0) WriteAll(buffer_, n);
}

void OutputFile::WriteAll(const char* data, std::size_t n) {
  BeforeWriting();
  if (Status s = file_->Write(data, n); !s.ok()) Failed(s);
}

void OutputFile::Close() {
  if (closed_) return;
  Flush();
  if (Status s = file_->Flush(); !s.ok()) Failed(s);
  // Set only after both flushes succeed, so that Discard() still closes the file when one fails.
  closed_ = true;
  if (Status s = file_->Close(); !s.ok()) Throw(FileError::Op::kClose, path(), s);
}

Discarded OutputFile::Discard() noexcept {
  used_ = 0;
  Discarded left = !written_ ? Discarded::kUntouched
                   : file_->regular() && origin_.at && file_->Truncate(*origin_.at).ok()
                       ? Discarded::kCut
                       : Discarded::kPartial;
  if (!std::exchange(closed_, true)) file_->Close();
  return left;
}

}  // namespace miravel
