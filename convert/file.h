// The file layer: files opened by path, read and written as raw bytes.
//
// Every failure of the platform (open, read, write, close) is thrown as a
// FileError that names the file and carries the system's error number, so a
// converter never has to handle one and never reports one as success.
#ifndef MIRAVEL_CONVERT_FILE_H_
#define MIRAVEL_CONVERT_FILE_H_

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "convert/file_faults.h"

namespace miravel {

class FileError : public std::runtime_error {
 public:
  enum class Op { kOpen, kRead, kWrite, kClose };

  FileError(Op op, std::string path, int error_number);

  Op op() const { return op_; }
  const std::string& path() const { return path_; }
  int error_number() const { return error_number_; }
  // The system's own words for error_number().
  std::string reason() const;

 private:
  Op op_;
  std::string path_;
  int error_number_;
};

// Names standard input or standard output instead of a path.
struct StandardStream {};

// A file open for reading. A folder is not a file: opening one fails.
class InputFile {
 public:
  explicit InputFile(std::string path);
  // Standard input, shown to the user as `name`; left open at the end.
  InputFile(StandardStream, std::string name);
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // Reads up to n bytes; 0 at the end of the file.
  std::size_t Read(char* buffer, std::size_t n);
  void Close();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
  bool owned_ = true;
};

// A file created, or emptied, for writing, written through a buffer.
// Every line is written with a CR LF line end, as text mode writes an LF.
class OutputFile {
 public:
  explicit OutputFile(std::string path);
  // Standard output, shown to the user as `name`; flushed, left open.
  OutputFile(StandardStream, std::string name);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Closes without reporting: only a way out that already carries a
  // failure leaves a file to the destructor.
  ~OutputFile();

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
  // Writes what is buffered and closes; a failure of either is thrown.
  void Close();
  const std::string& path() const { return path_; }

 private:
  void WriteLineSlow(std::string_view text);
  // Flushes, and grows the buffer when n bytes would not fit even then.
  void MakeRoom(std::size_t n);
  void Flush(file_faults::Op op = file_faults::Op::kWrite);
  void WriteAll(const char* data, std::size_t n, file_faults::Op op = file_faults::Op::kWrite);

  std::string path_;
  int fd_ = -1;
  bool owned_ = true;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
};

// How the names of files become open files. The conversion request opens
// every file through one, so a front end can give names of its own a
// meaning (the command line's "-") and tests can stand in for the disk.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual std::unique_ptr<InputFile> OpenInput(const std::string& name);
  virtual std::unique_ptr<OutputFile> OpenOutput(const std::string& name);
  // The two names are one text, or lead to one existing file (through a
  // relative path, a symbolic or a hard link): writing the output would
  // change the input.
  virtual bool SameFile(const std::string& input, const std::string& output);
};

FileSystem& DefaultFileSystem();

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_FILE_H_
