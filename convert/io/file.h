// The converters' files: an input read as raw bytes and an output written
// through a buffer, both on files of the Env.
//
// Each keeps the first failure of the platform (open, read, write, close)
// as its status, naming the call and the file, with the system's reason;
// after it, reads give nothing and writes are dropped. The frame looks at
// both once a read, so that no record's path pays for a failure that has
// not come, and none is ever reported as success.
#ifndef MIRAVEL_CONVERT_IO_FILE_H_
#define MIRAVEL_CONVERT_IO_FILE_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/env.h"

namespace miravel {

// A file open for reading, read as its reader asks.
class InputFile {
 public:
  explicit InputFile(std::unique_ptr<File> file) : InputFile(std::move(file), {}) {}
  // Opens `name`; a failure is its status, and nothing is read.
  InputFile(Env& env, const std::string& name);

  // Reads up to n bytes; 0 at the end of the file, and once it has failed.
  std::size_t Read(char* buffer, std::size_t n);
  void Close();
  // Whether nothing has failed yet, and what failed first.
  bool ok() const { return status_.ok(); }
  const Status& status() const { return status_; }
  // Keeps `why` as its failure where it has none yet, which stops the run
  // that reads it at its next look.
  void Fail(Status why);
  const std::string& path() const { return file_ ? file_->name() : status_.path(); }
  // How many bytes have been read so far, and of how many, where the file
  // tells.
  std::uint64_t bytes_read() const { return bytes_read_; }
  std::optional<std::uint64_t> size() const { return size_; }

 private:
  InputFile(std::unique_ptr<File> file, Status failure);

  std::unique_ptr<File> file_;
  bool closed_ = false;
  std::uint64_t bytes_read_ = 0;
  std::optional<std::uint64_t> size_;
  Status status_;
};

// Where an output's own bytes begin in its file. A file opened by name is
// cut to nothing just before its first write, so that nothing it held is
// lost before there is something to write in its place; a stream the
// process was given (standard output) is written where it stands, after
// whatever it held. A conversion given up cuts the file back there, where
// that is known.
struct OutputOrigin {
  std::optional<std::uint64_t> at;
  bool cut_before_writing = false;

  static OutputOrigin Of(File& file);
};

// What giving up a conversion left of its output.
enum class Discarded {
  kUntouched,  // nothing had been written: the file is as it was
  kCut,        // cut back to its origin
  kPartial,    // written up to the failure: a pipe, a device, a stream whose origin is not known
};

// A file written through one buffer, from its origin on. Every line is
// written with a CR LF line end, as text mode writes an LF.
class OutputFile {
 public:
  explicit OutputFile(std::unique_ptr<File> file) : OutputFile(std::move(file), {}) {}
  // Opens `name`, creating it where it is missing; a failure is its
  // status, and nothing is written.
  OutputFile(Env& env, const std::string& name);

  // `text` holds no LF of its own.
  void WriteLine(std::string_view text) {
    if (text.size() + 2 <= capacity_ - used_) {
      char* p = buffer_ + used_;
      text.copy(p, text.size());
      p[text.size()] = '\r';
      p[text.size() + 1] = '\n';
      used_ += text.size() + 2;
    } else {
      WriteLineSlow(text);
    }
  }
  // Room in the buffer for a line of up to n bytes, to be built in place
  // and then written with CommitLine; for a longer one, what the buffer
  // holds.
  struct LineRoom {
    char* begin;
    char* limit;
  };
  LineRoom ReserveLine(std::size_t n) {
    if (n + 2 > capacity_ - used_) return MakeRoom(n);
    char* begin = buffer_ + used_;
    return {begin, begin + n};
  }
  // Keeps the n bytes built at ReserveLine's pointer as written, the line
  // going on after them.
  void KeepBuilt(std::size_t n) { used_ += n; }
  // Writes the n bytes built at ReserveLine's pointer as one line.
  void CommitLine(std::size_t n) {
    // Counted before the line end is stored: a store through a char
    // pointer could be to used_ itself, which would then be read again.
    const std::size_t end = used_ + n;
    used_ = end + 2;
    std::memcpy(buffer_ + end, "\r\n", 2);
  }
  // Bytes as they are, line ends and all.
  void Write(std::string_view bytes) {
    if (bytes.size() <= capacity_ - used_) {
      bytes.copy(buffer_ + used_, bytes.size());
      used_ += bytes.size();
    } else {
      WriteSlow(bytes);
    }
  }
  // Writes what is buffered and closes, where nothing has failed; a
  // failure of either is its status, and leaves it open for Discard.
  void Close();
  bool ok() const { return status_.ok(); }
  const Status& status() const { return status_; }
  // Gives up a conversion that cannot finish: drops what is buffered,
  // cuts the file back to its origin where it can be cut, and closes it.
  Discarded Discard() noexcept;
  // Makes the file the run's result even where no byte follows (JSON
  // Lines of no records): what it held before goes now.
  void Claim() {
    if (ok() && file_ != nullptr) BeforeWriting();
  }
  // Whether anything has reached the file.
  bool written() const { return written_; }
  // Where its own bytes begin.
  const OutputOrigin& origin() const { return origin_; }
  const std::string& path() const { return file_ ? file_->name() : status_.path(); }

 private:
  void WriteLineSlow(std::string_view text);
  void WriteSlow(std::string_view bytes);
  // Writes what is buffered, and gives room for n bytes, or for what the
  // buffer holds when that is less.
  LineRoom MakeRoom(std::size_t n);
  // Writes what is buffered.
  void Flush();
  void WriteAll(const char* data, std::size_t n);
  void Failed(Status status, Status::Op op = Status::Op::kWrite);
  // Cuts the file to its origin before the first write.
  void BeforeWriting();
  // A file, or none and why it did not open.
  OutputFile(std::unique_ptr<File> file, Status failure);

  std::unique_ptr<File> file_;
  OutputOrigin origin_;
  bool written_ = false;
  bool closed_ = false;
  std::unique_ptr<char[]> bytes_;
  char* buffer_ = nullptr;  // bytes_, as the inline writers use it
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
  Status status_;
};

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_IO_FILE_H_
