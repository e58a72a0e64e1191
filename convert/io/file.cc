/*
 * Moves a conversion's bytes between its buffers and the Env's files, and keeps the first failure
 * of each file in its status. Output gathers in one buffer until the next piece does not fit; the
 * buffer then goes through WriteAll, which cuts the file to its origin once, before the first
 * byte. Close writes out the rest, while Discard drops it and undoes what it can.
 */
#include "convert/io/file.h"

#include <algorithm>
#include <utility>

namespace miravel {
namespace {

// As much as one write gives the system: enough that a write's own cost
// is small beside its copying, small enough to stay in the cache.
constexpr std::size_t kOutputBuffer = 64 * 1024;

// Opens `name` through `env`: the file, or none and the open's failure
// kept in `failure`, a file's status.
std::unique_ptr<File> Opened(Env& env, const std::string& name, Access access, Status& failure) {
  std::unique_ptr<File> file;
  if (Status s = env.Open(name, access, &file); !s.ok()) {
    failure = std::move(s).On(Status::Op::kOpen, name);
    // Whatever Open left here is dropped, as the constructors read a null file as closed.
    file.reset();
  }
  return file;
}

}  // namespace

InputFile::InputFile(std::unique_ptr<File> file, Status failure)
    : file_(std::move(file)), closed_(file_ == nullptr), size_(file_ ? file_->Size() : std::nullopt),
      status_(std::move(failure)) {}

// Opened in the body, once status_ exists: an initializer for file_ would run earlier, and
// status_'s own would then overwrite the failure.
InputFile::InputFile(Env& env, const std::string& name) : InputFile(nullptr, {}) {
  file_ = Opened(env, name, Access::kRead, status_);
  closed_ = file_ == nullptr;
  if (file_) size_ = file_->Size();
}

std::size_t InputFile::Read(char* buffer, std::size_t n) {
  if (!ok()) return 0;
  std::size_t got = 0;
  if (Status s = file_->Read(buffer, n, &got); !s.ok()) {
    status_ = std::move(s).On(Status::Op::kRead, path());
    return 0;
  }
  bytes_read_ += got;
  return got;
}

void InputFile::Fail(Status why) {
  if (ok()) status_ = std::move(why);
}

void InputFile::Close() {
  if (!ok() || std::exchange(closed_, true)) return;
  if (Status s = file_->Close(); !s.ok()) status_ = std::move(s).On(Status::Op::kClose, path());
}

OutputOrigin OutputOrigin::Of(File& file) {
  if (!file.inherited()) return {0, true};
  return {file.AppendPoint(), false};
}

OutputFile::OutputFile(std::unique_ptr<File> file, Status failure)
    : file_(std::move(file)),
      origin_(file_ ? OutputOrigin::Of(*file_) : OutputOrigin{}),
      closed_(file_ == nullptr),
      bytes_(new char[kOutputBuffer]),
      buffer_(bytes_.get()),
      capacity_(kOutputBuffer),
      status_(std::move(failure)) {}

OutputFile::OutputFile(Env& env, const std::string& name) : OutputFile(nullptr, {}) {
  file_ = Opened(env, name, Access::kWrite, status_);
  closed_ = file_ == nullptr;
  if (file_) origin_ = OutputOrigin::Of(*file_);
}

void OutputFile::Failed(Status status, Status::Op op) {
  if (ok()) status_ = std::move(status).On(op, path());
}

void OutputFile::BeforeWriting() {
  // Marked as written even if the cut then fails, so that Discard does not report the file
  // untouched. `at` is known wherever cut_before_writing is set.
  if (std::exchange(written_, true) || !origin_.cut_before_writing) return;
  if (Status s = file_->Truncate(*origin_.at); !s.ok()) Failed(std::move(s));
}

void OutputFile::WriteLineSlow(std::string_view text) {
  Flush();
  // The buffer is empty now, so a text of up to 65534 bytes fits with its CR LF and WriteLine
  // cannot come back here; 65535 go straight to the file.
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
  // Two bytes stay back for CommitLine's CR LF: a request for 70000 gets 65534.
  return {buffer_, buffer_ + std::min(n, capacity_ - 2)};
}

void OutputFile::Flush() {
  // Emptied even when the write fails, so the buffer always has room again.
  std::size_t n = std::exchange(used_, 0);
  if (n > 0) WriteAll(buffer_, n);
}

void OutputFile::WriteAll(const char* data, std::size_t n) {
  // After a failure nothing more reaches the file: what follows is dropped.
  if (!ok()) return;
  BeforeWriting();
  if (!ok()) return;
  if (Status s = file_->Write(data, n); !s.ok()) Failed(std::move(s));
}

void OutputFile::Close() {
  if (closed_ || !ok()) return;
  Flush();
  if (!ok()) return;
  // A failure here returns with closed_ still false, so Discard can cut and close the file.
  if (Status s = file_->Flush(); !s.ok()) return Failed(std::move(s));
  closed_ = true;
  if (Status s = file_->Close(); !s.ok()) Failed(std::move(s), Status::Op::kClose);
}

Discarded OutputFile::Discard() noexcept {
  used_ = 0;
  // Cut before closing, as Truncate needs the open file. After a failed open written_ is false and
  // closed_ true, so the null file_ is not touched.
  Discarded left = !written_ ? Discarded::kUntouched
                   : file_->regular() && origin_.at && file_->Truncate(*origin_.at).ok()
                       ? Discarded::kCut
                       : Discarded::kPartial;
  if (!std::exchange(closed_, true)) file_->Close();
  return left;
}

}  // namespace miravel
