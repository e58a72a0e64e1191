// The console a command-line program runs on: its arguments, its standard
// streams as files, and messages written to it. Each platform has its own,
// beside its Env.
//
// Threads: one thread uses the console at a time.
#ifndef MIRAVEL_PLATFORM_CONSOLE_H_
#define MIRAVEL_PLATFORM_CONSOLE_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/env.h"

namespace miravel {

enum class Stream { kOutput, kError };

// The shell that a user of the console types commands into: what a
// command shown to them is written for.
enum class Shell { kPosix, kWindows };

class Console {
 public:
  virtual ~Console() = default;

  // The program's arguments, the program's name first, as UTF-8 (or, on
  // POSIX, the platform's own file-name bytes).
  virtual std::vector<std::string> Arguments(int argc, char** argv) = 0;

  // Writes a UTF-8 message to standard output or standard error, as the
  // console shows it, and flushes it. An interruption does not break it off.
  virtual Status WriteText(Stream stream, std::string_view utf8) = 0;

  // Standard input (kRead) or standard output (kWrite), shown as `name`;
  // closing it leaves the stream open.
  virtual std::unique_ptr<File> OpenStandard(Access access, std::string name) = 0;
  // What standard input (kRead) or standard output (kWrite) leads to, as
  // Env::Identify tells it of a name.
  virtual std::optional<FileId> IdentifyStandard(Access access) = 0;

  // Keeps the place of a standard stream that the process was started
  // without, so that no file opened later takes it; reading or writing it
  // still fails.
  virtual void KeepStandardStreams() = 0;

  // Whether the stream is a terminal (a console window) that a person
  // reads as it is written.
  virtual bool IsTerminal(Stream stream) = 0;

  virtual Shell shell() const = 0;
};

// The platform's own.
Console& DefaultConsole();

}  // namespace miravel

#endif  // MIRAVEL_PLATFORM_CONSOLE_H_
