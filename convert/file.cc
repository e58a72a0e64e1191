/*
 * Turns a failed Status into a thrown FileError, except in Discard, and gathers output in a
 * buffer. OutputFile's inline writers come here when that buffer lacks room: it is flushed, then
 * takes the bytes or is bypassed. No destructor flushes, so the last bytes need Close.
 */
#include "convert/file.h"

#include <utility>

namespace miravel {
namespace {

constexpr std::size_t kOutputBuffer = 256 * 1024;

[[noreturn]] void Throw(FileError::Op op, const std::string& path, Status status) {
  throw FileError(op, path, std::move(status));
}

}  // namespace

// The base is built first, so it reads path and status before the members move from them.
FileError::FileError(Op op, std::string path, Status status)
    : std::runtime_error(path + ": " + status.reason),
      op_(op),
      path_(std::move(path)),
      status_(std::move(status)) {}

std::unique_ptr<File> OpenOrThrow(Env& env, const std::string& name, Access access) {
  std::unique_ptr<File> file;
  if (Status s = env.Open(name, access, &file); !s.ok()) Throw(FileError::Op::kOpen, name, s);
  return file;
}

std::size_t InputFile::Read(char* buffer, std::size_t n) {
  std::size_t got = 0;
  if (Status s = file_->Read(buffer, n, &got); !s.ok()) Throw(FileError::Op::kRead, path(), s);
  return got;
}

void InputFile::Close() {
  if (std::exchange(closed_, true)) return;
  if (Status s = file_->Close(); !s.ok()) Throw(FileError::Op::kClose, path(), s);
}

OutputFile::OutputFile(std::unique_ptr<File> file)
    : file_(std::move(file)), buffer_(new char[kOutputBuffer]), capacity_(kOutputBuffer) {}

void OutputFile::WriteLineSlow(std::string_view text) {
  Flush();
  // The buffer is empty now, so WriteLine finds room for text and CR LF and cannot come back here.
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
  Flush();
  if (n > capacity_) {
    buffer_.reset(new char[n]);
    capacity_ = n;
  }
}

void OutputFile::Flush() {
  // Zeroed before the write, so a later Close does not send the bytes of a failed write again.
  std::size_t n = std::exchange(used_, 0);
  if (n > 0) WriteAll(buffer_.get(), n);
}

void OutputFile::WriteAll(const char* data, std::size_t n) {
  if (Status s = file_->Write(data, n); !s.ok()) Throw(FileError::Op::kWrite, path(), s);
}

void OutputFile::Close() {
  if (closed_) return;
  Flush();
  if (Status s = file_->Flush(); !s.ok()) Throw(FileError::Op::kWrite, path(), s);
  // Set after the flushes, so Discard still closes the file when one throws, but before the close,
  // which is not tried twice.
  closed_ = true;
  if (Status s = file_->Close(); !s.ok()) Throw(FileError::Op::kClose, path(), s);
}

bool OutputFile::Discard() noexcept {
  used_ = 0;
  bool emptied = file_->regular() && file_->Truncate().ok();
  if (!std::exchange(closed_, true)) file_->Close();
  return emptied;
}

}  // namespace miravel
