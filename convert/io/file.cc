#include "convert/io/file.h"

#include <utility>

#include "convert/io/io_threads.h"

namespace miravel {
namespace {

constexpr std::size_t kOutputBuffer = 256 * 1024;
// As much as the line reader asks for at a time.
constexpr std::size_t kReadAheadChunk = 256 * 1024;

[[noreturn]] void Throw(FileError::Op op, const std::string& path, Status status) {
  throw FileError(op, path, std::move(status));
}

}  // namespace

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
InputFile::InputFile(InputFile&&) noexcept = default;
InputFile::~InputFile() = default;

std::size_t InputFile::Read(char* buffer, std::size_t n) {
  std::size_t got = 0;
  Status s = ahead_ != nullptr ? ahead_->Read(buffer, n, &got) : file_->Read(buffer, n, &got);
  if (!s.ok()) Throw(FileError::Op::kRead, path(), s);
  bytes_read_ += got;
  // A pipe or a device is read as the conversion asks, so that an
  // interruption stops a read that waits for its writer.
  if (!std::exchange(read_, true) && got == n && file_->regular()) {
    ahead_ = std::make_unique<ReadAhead>(*file_, kReadAheadChunk);
  }
  return got;
}

void InputFile::Close() {
  if (std::exchange(closed_, true)) return;
  ahead_.reset();
  if (Status s = file_->Close(); !s.ok()) Throw(FileError::Op::kClose, path(), s);
}

OutputOrigin OutputOrigin::Of(File& file) {
  if (!file.inherited()) return {0, true};
  return {file.AppendPoint(), false};
}

OutputFile::OutputFile(std::unique_ptr<File> file)
    : file_(std::move(file)), origin_(OutputOrigin::Of(*file_)) {
  buffers_[0] = {std::unique_ptr<char[]>(new char[kOutputBuffer]), kOutputBuffer};
  buffer_ = buffers_[0].bytes.get();
  capacity_ = kOutputBuffer;
}

// What is handed on is written before the file goes.
OutputFile::~OutputFile() = default;

void OutputFile::Failed(const Status& status) { Throw(FileError::Op::kWrite, path(), status); }

void OutputFile::BeforeWriting() {
  if (std::exchange(written_, true) || !origin_.cut_before_writing) return;
  if (Status s = file_->Truncate(*origin_.at); !s.ok()) Failed(s);
}

void OutputFile::WriteLineSlow(std::string_view text) {
  Flush();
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

void OutputFile::MakeRoom(std::size_t n) {
  // A regular file is worth a thread once it outgrows one buffer; a pipe
  // or a device is written as the conversion goes, so that an
  // interruption stops a write that waits for its reader.
  if (behind_ == nullptr && file_->regular()) {
    behind_ = std::make_unique<WriteBehind>(*file_, kBuffers - 1);
  }
  Flush();
  Buffer& next = buffers_[filling_];
  if (n > next.capacity) {
    next = {std::unique_ptr<char[]>(new char[n]), n};
  }
  buffer_ = next.bytes.get();
  capacity_ = next.capacity;
}

void OutputFile::Flush() {
  std::size_t n = std::exchange(used_, 0);
  if (n == 0) return;
  if (behind_ == nullptr) {
    WriteAll(buffer_, n);
    return;
  }
  BeforeWriting();
  if (Status s = behind_->Hand(buffer_, n); !s.ok()) Failed(s);
  // The next buffer: written by now, or never used.
  filling_ = (filling_ + 1) % kBuffers;
  Buffer& next = buffers_[filling_];
  if (next.bytes == nullptr) next = {std::unique_ptr<char[]>(new char[kOutputBuffer]), kOutputBuffer};
  buffer_ = next.bytes.get();
  capacity_ = next.capacity;
}

void OutputFile::WriteAll(const char* data, std::size_t n) {
  if (behind_ != nullptr) {
    if (Status s = behind_->Wait(); !s.ok()) Failed(s);
  }
  BeforeWriting();
  if (Status s = file_->Write(data, n); !s.ok()) Failed(s);
}

void OutputFile::Close() {
  if (closed_) return;
  Flush();
  if (behind_ != nullptr) {
    Status s = behind_->Wait();
    behind_.reset();
    if (!s.ok()) Failed(s);
  }
  if (Status s = file_->Flush(); !s.ok()) Failed(s);
  closed_ = true;
  if (Status s = file_->Close(); !s.ok()) Throw(FileError::Op::kClose, path(), s);
}

Discarded OutputFile::Discard() noexcept {
  used_ = 0;
  if (behind_ != nullptr) {
    behind_->Drop();  // nothing more is written but the write under way
    behind_.reset();
  }
  Discarded left = !written_ ? Discarded::kUntouched
                   : file_->regular() && origin_.at && file_->Truncate(*origin_.at).ok()
                       ? Discarded::kCut
                       : Discarded::kPartial;
  if (!std::exchange(closed_, true)) file_->Close();
  return left;
}

}  // namespace miravel
