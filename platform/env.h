// The platform under Miravel, behind one interface: files opened by name
// for exclusive use, what a name leads to, the local date, messages on the
// console, Shift-JIS text for display, and interruptions. Each platform has
// its own implementation, chosen by the build; tests wrap one to inject
// failures.
#ifndef MIRAVEL_PLATFORM_ENV_H_
#define MIRAVEL_PLATFORM_ENV_H_

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace miravel {

// A failure of the platform: its error number and its own words for it.
struct Status {
  int code = 0;  // 0: no failure
  std::string reason;

  bool ok() const { return code == 0; }
};

struct CalendarDate {
  int year;   // 0 to 9999
  int month;  // 1 to 12
  int day;    // 1 to 31
};

// What a name leads to: two names with one FileId are one file.
struct FileId {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;

  friend auto operator<=>(const FileId&, const FileId&) = default;
};

// An open file, used whole by one owner.
class File {
 public:
  explicit File(std::string name) : name_(std::move(name)) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  // Releases a file that was not closed, without a report: only a way out
  // that already carries a failure leaves one open.
  virtual ~File() = default;

  // Up to n bytes; *got is 0 at the end of the file.
  virtual Status Read(char* buffer, std::size_t n, std::size_t* got) = 0;
  // All n bytes, or a failure.
  virtual Status Write(const char* data, std::size_t n) = 0;
  // Hands everything written so far to the system.
  virtual Status Flush() = 0;
  // Empties a file that can be emptied; a pipe or a device stays as it is.
  virtual Status Truncate() = 0;
  virtual Status Close() = 0;
  // A regular file, which can be opened again and read anew. A pipe, a
  // FIFO or a device cannot.
  virtual bool regular() const = 0;

  // The name the user knows the file by.
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

enum class Access {
  kRead,   // an existing file, not a folder
  kWrite,  // created when missing, emptied once it is taken
};

enum class Stream { kOutput, kError };

class Env {
 public:
  virtual ~Env() = default;

  // Opens `name` and takes it for exclusive use: while it is open, another
  // Miravel that opens it fails. A file for writing is emptied only once
  // it is taken.
  virtual Status Open(const std::string& name, Access access, std::unique_ptr<File>* file) = 0;
  // Standard input (kRead) or standard output (kWrite), shown as `name`;
  // closing it leaves the stream open.
  virtual std::unique_ptr<File> OpenStandard(Access access, std::string name) = 0;

  // What `name` leads to when opened for `access`, when it exists and is a
  // file whose contents one could lose (not a terminal or a device such as
  // /dev/null).
  virtual std::optional<FileId> Identify(const std::string& name, Access access) = 0;
  // The same for standard input (kRead) or standard output (kWrite).
  virtual std::optional<FileId> IdentifyStandard(Access access) = 0;

  virtual CalendarDate LocalDate() = 0;

  // The program's arguments, the program's name first, as UTF-8 (or, on
  // POSIX, the platform's own file-name bytes).
  virtual std::vector<std::string> Arguments(int argc, char** argv) = 0;

  // Writes a UTF-8 message to standard output or standard error, as the
  // console shows it, and flushes it.
  virtual Status WriteText(Stream stream, std::string_view utf8) = 0;

  // From now on, the system's reasons for failures are in the language of
  // `locale` (such as "ja_JP.UTF-8") where the platform has them there,
  // and in its own otherwise.
  virtual void ReasonsIn(const std::string& locale) = 0;

  // Shift-JIS bytes as UTF-8, as Windows decodes code page 932; a byte
  // sequence that does not decode becomes U+FFFD.
  virtual std::string DecodeCp932(std::string_view bytes) = 0;

  // Keeps the place of a standard stream that the process was started
  // without, so that no file opened later takes it; reading or writing it
  // still fails.
  virtual void KeepStandardStreams() = 0;

  // From now on, an interruption (SIGINT, SIGTERM, SIGHUP; Ctrl+C) does not
  // end the process but is recorded for interruption() to tell, and a read
  // or write it breaks fails with that reason. A reader that goes away and
  // a file-size limit become write failures too.
  virtual void CatchInterruptions() = 0;
  // The number of the signal that interrupted, or 0.
  virtual const std::atomic<int>& interruption() = 0;
};

// The platform's own.
Env& DefaultEnv();

// Forwards every call to another Env; a wrapper overrides what it changes.
class EnvWrapper : public Env {
 public:
  explicit EnvWrapper(Env& target) : target_(target) {}
  Env& target() const { return target_; }

  Status Open(const std::string& name, Access access, std::unique_ptr<File>* file) override {
    return target_.Open(name, access, file);
  }
  std::unique_ptr<File> OpenStandard(Access access, std::string name) override {
    return target_.OpenStandard(access, std::move(name));
  }
  std::optional<FileId> Identify(const std::string& name, Access access) override {
    return target_.Identify(name, access);
  }
  std::optional<FileId> IdentifyStandard(Access access) override {
    return target_.IdentifyStandard(access);
  }
  CalendarDate LocalDate() override { return target_.LocalDate(); }
  std::vector<std::string> Arguments(int argc, char** argv) override {
    return target_.Arguments(argc, argv);
  }
  Status WriteText(Stream stream, std::string_view utf8) override {
    return target_.WriteText(stream, utf8);
  }
  void ReasonsIn(const std::string& locale) override { target_.ReasonsIn(locale); }
  std::string DecodeCp932(std::string_view bytes) override { return target_.DecodeCp932(bytes); }
  void KeepStandardStreams() override { target_.KeepStandardStreams(); }
  void CatchInterruptions() override { target_.CatchInterruptions(); }
  const std::atomic<int>& interruption() override { return target_.interruption(); }

 private:
  Env& target_;
};

}  // namespace miravel

#endif  // MIRAVEL_PLATFORM_ENV_H_
