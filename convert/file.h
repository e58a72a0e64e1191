// The converters' files: an input read as raw bytes and an output written
// through a buffer, both on files of the Env.
//
// Every failure of the platform (open, read, write, close) is thrown as a
// FileError that names the file and carries the system's reason, so a
// converter never has to handle one and never reports one as success.
#ifndef MIRAVEL_CONVERT_FILE_H_
#define MIRAVEL_CONVERT_FILE_H_

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/env.h"

namespace miravel {

class FileError : public std::runtime_error {
 public:
  enum class Op { kOpen, kRead, kWrite, kClose };

  FileError(Op op, std::string path, Status status);

  Op op() const { return op_; }
  const std::string& path() const { return path_; }
  int error_number() const { return status_.code; }
  // The system's own words for the failure.
  const std::string& reason() const { return status_.reason; }

 private:
  Op op_;
  std::string path_;
  Status status_;
};

// Opens `name` through `env`; a failure is thrown as a FileError.
std::unique_ptr<File> OpenOrThrow(Env& env, const std::string& name, Access access);

// A file open for reading.
class InputFile {
 public:
  explicit InputFile(std::unique_ptr<File> file) : file_(std::move(file)) {}
  // Opens `name`; a failure is thrown as a FileError.
  InputFile(Env& env, const std::string& name) : InputFile(OpenOrThrow(env, name, Access::kRead)) {}

  // Reads up to n bytes; 0 at the end of the file.
  std::size_t Read(char* buffer, std::size_t n);
  void Close();
  const std::string& path() const { return file_->name(); }

 private:
  std::unique_ptr<File> file_;
  bool closed_ = false;
};

// A file created, or emptied, for writing, written through a buffer.
// Every line is written with a CR LF line end, as text mode writes an LF.
class OutputFile {
 public:
  explicit OutputFile(std::unique_ptr<File> file);
  // Opens `name`, creating or emptying it; a failure is thrown as a FileError.
  OutputFile(Env& env, const std::string& name)
      : OutputFile(OpenOrThrow(env, name, Access::kWrite)) {}

  // `text` holds no LF of its own.
  void WriteLine(std::string_view text) {
    if (text.size() + 2 <= capacity_ - used_) {
      char* p = buffer_.get() + used_;
      text.copy(p, text.size());
      p[text.size()] = '\r';
      p[text.size() + 1] = '\n';
      used_ += text.size() + 2;
    } else {
      WriteLineSlow(text);
    }
  }
  // Room for a line of up to n bytes in the buffer, to be built in place
  // and then written with CommitLine.
  char* ReserveLine(std::size_t n) {
    if (n + 2 > capacity_ - used_) MakeRoom(n + 2);
    return buffer_.get() + used_;
  }
  // Writes the n bytes built at ReserveLine's pointer as one line.
  void CommitLine(std::size_t n) {
    char* p = buffer_.get() + used_ + n;
    p[0] = '\r';
    p[1] = '\n';
    used_ += n + 2;
  }
  // Bytes as they are, line ends and all.
  void Write(std::string_view bytes) {
    if (bytes.size() <= capacity_ - used_) {
      bytes.copy(buffer_.get() + used_, bytes.size());
      used_ += bytes.size();
    } else {
      WriteSlow(bytes);
    }
  }
  // Writes what is buffered and closes; a failure of either is thrown.
  void Close();
  // Gives up a conversion that cannot finish: drops what is buffered,
  // empties the file where it can be emptied, and closes it. Whether the
  // file is empty now; a pipe or a device keeps what it was given.
  bool Discard() noexcept;
  const std::string& path() const { return file_->name(); }

 private:
  void WriteLineSlow(std::string_view text);
  void WriteSlow(std::string_view bytes);
  // Flushes, and grows the buffer when n bytes would not fit even then.
  void MakeRoom(std::size_t n);
  void Flush();
  void WriteAll(const char* data, std::size_t n);

  std::unique_ptr<File> file_;
  bool closed_ = false;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
};

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_FILE_H_
