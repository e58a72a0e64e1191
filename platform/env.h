// The operating system under Miravel, behind one interface: files opened
// by name for exclusive use, what a name leads to, the local date, and
// interruptions. Each platform has its own implementation, chosen by the
// build; tests wrap one to inject failures.
//
// Threads: an Env may be called from several threads at once; the
// platform's own keeps no state but the interruption, which is atomic. A
// File belongs to one thread at a time: whoever holds it may hand it on,
// but two threads never call it at once. The interruption may be read
// from any thread.
#ifndef MIRAVEL_PLATFORM_ENV_H_
#define MIRAVEL_PLATFORM_ENV_H_

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/dates.h"
#include "platform/status.h"

namespace miravel {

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
  // Cuts a file that can be cut back to its first `size` bytes; a pipe
  // or a device stays as it is.
  virtual Status Truncate(std::uint64_t size = 0) = 0;
  virtual Status Close() = 0;
  // A regular file, which can be opened again and read anew. A pipe, a
  // FIFO or a device cannot.
  virtual bool regular() const = 0;
  // The bytes a regular file holds now; none for anything else.
  virtual std::optional<std::uint64_t> Size() = 0;
  // A stream the process was started with (standard input or output),
  // not a file it opened.
  virtual bool inherited() const = 0;
  // Where the next write lands in a regular file when nothing lies beyond
  // it (a file opened for appending, or at its end); none otherwise.
  virtual std::optional<std::uint64_t> AppendPoint() = 0;
  // The open that gave this file made it: nothing was there by its name.
  virtual bool created() const { return false; }
  // Up to n bytes from `offset` of a regular file, wherever its reads
  // stand; *got is 0 past its end. Two threads may read so at once; what
  // Read() reads next is then not known. A file that cannot be read at a
  // place fails.
  virtual Status ReadAt(std::uint64_t /*offset*/, char* /*buffer*/, std::size_t /*n*/, std::size_t* /*got*/) {
    return Status::Unexpected("not read at a place");
  }

  // The name the user knows the file by.
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

// A file of a run's own for what it cannot keep in memory: written at
// its end and read at any place, seen by no other program, and gone once
// it is let go or the process ends, however it ends.
class ScratchFile {
 public:
  explicit ScratchFile(std::string name) : name_(std::move(name)) {}
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  virtual ~ScratchFile() = default;

  // All n bytes after those written before, or a failure.
  virtual Status Append(const char* data, std::size_t n) = 0;
  // Up to n bytes from `offset`; *got is 0 past the end.
  virtual Status ReadAt(std::uint64_t offset, char* buffer, std::size_t n, std::size_t* got) = 0;

  // Where it lies, for a message: the folder it is made in.
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

enum class Access {
  kRead,   // an existing file, not a folder
  kWrite,  // created when missing; what it holds is kept until it is cut
};

class Env {
 public:
  virtual ~Env() = default;

  // Opens `name` and takes it for exclusive use: while it is open, another
  // Miravel that opens it fails. A file opened for writing keeps what it
  // holds; its writer cuts it (File::Truncate) once it has something to
  // write.
  virtual Status Open(const std::string& name, Access access, std::unique_ptr<File>* file) = 0;

  // Removes `name` where it is an empty regular file that no one holds
  // open for exclusive use, as a file made by an open and never written
  // is; true when it did. Anything else stays as it is.
  virtual bool RemoveIfEmpty(const std::string& name) = 0;

  // What `name` leads to when opened for `access`, when it exists and is a
  // file whose contents one could lose (not a terminal or a device such as
  // /dev/null).
  virtual std::optional<FileId> Identify(const std::string& name, Access access) = 0;

  // A scratch file in the system's folder for temporary files (TMPDIR, or
  // /tmp; Windows' own; memory in a browser).
  virtual Status OpenScratch(std::unique_ptr<ScratchFile>* file) = 0;

  virtual CalendarDate LocalDate() = 0;
  // The wall-clock time in the system's time zone at an instant, in
  // seconds since 1970-01-01 00:00:00 UTC; none where the system cannot
  // tell (before 1970 on some).
  virtual std::optional<LocalTime> LocalTimeAt(std::int64_t seconds) = 0;

  // From now on, an interruption (SIGINT, SIGTERM, SIGHUP; Ctrl+C) does not
  // end the process but is recorded for interruption() to tell, and a read
  // or write it breaks fails with Status::Kind::kInterrupted. A reader that
  // goes away and a file-size limit become write failures too.
  virtual void CatchInterruptions() = 0;
  // The number of the signal that interrupted, or 0.
  virtual const std::atomic<int>& interruption() = 0;
};

// The platform's own.
Env& DefaultEnv();

// From now on, the system's reasons for failures are in the language of
// `locale` (such as "ja_JP.UTF-8") where the platform has them there, and
// in its own otherwise. Safe from any thread.
void GiveReasonsIn(const std::string& locale);

// Forwards every call to another Env; a wrapper overrides what it changes.
class EnvWrapper : public Env {
 public:
  explicit EnvWrapper(Env& target) : target_(target) {}
  Env& target() const { return target_; }

  Status Open(const std::string& name, Access access, std::unique_ptr<File>* file) override {
    return target_.Open(name, access, file);
  }
  bool RemoveIfEmpty(const std::string& name) override { return target_.RemoveIfEmpty(name); }
  std::optional<FileId> Identify(const std::string& name, Access access) override {
    return target_.Identify(name, access);
  }
  Status OpenScratch(std::unique_ptr<ScratchFile>* file) override { return target_.OpenScratch(file); }
  CalendarDate LocalDate() override { return target_.LocalDate(); }
  std::optional<LocalTime> LocalTimeAt(std::int64_t seconds) override { return target_.LocalTimeAt(seconds); }
  void CatchInterruptions() override { target_.CatchInterruptions(); }
  const std::atomic<int>& interruption() override { return target_.interruption(); }

 private:
  Env& target_;
};

}  // namespace miravel

#endif  // MIRAVEL_PLATFORM_ENV_H_
