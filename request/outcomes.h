// Every way a request can end, with its exit code, and every message it
// shows, with its title, icon and beep: the one table of both.
#ifndef MIRAVEL_REQUEST_OUTCOMES_H_
#define MIRAVEL_REQUEST_OUTCOMES_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace miravel {

enum class Outcome {
  kConverted,
  kCheckFailed,
  kInputOpenFailed,
  kOutputOpenFailed,
  kHeaderMismatch,
  kMalformedRecord,
  kNotSupported,
  kFileFailure,
  kInterrupted,
  kUsageError,  // the command line's own: options it cannot take
};

struct OutcomeRow {
  Outcome outcome;
  int exit_code;
  // The exit code is exit_code plus the number of the signal that
  // interrupted.
  bool plus_signal;
  // What the exit code means, as --help, the manual and the README say it.
  std::string_view meaning;
};

std::span<const OutcomeRow> OutcomeTable();
int ExitCode(Outcome outcome, int signal_number = 0);
// The exit code as --help, the manual and the README write it: "7", "128+N".
std::string ExitCodeText(const OutcomeRow& row);

inline constexpr int kFlagsNone = 0;
inline constexpr int kFlagsExclamation = 48;

enum class MessageId {
  kNoLinkSoft,
  kNoDataType,
  kZdtranAnniversary,
  kNoMode,
  kNoInputPath,
  kNoOutputPath,
  kSamePaths,
  kInputOpenFailed,
  kOutputOpenFailed,
  kConverted,
  kHeaderMismatch,
  kMalformedRecord,
  kNotSupported,
  kCalendarNotBuilt,
  // A failure of the file layer inside a conversion.
  kOpenFailure,
  kReadFailure,
  kWriteFailure,
  kCloseFailure,
  // Too little memory, or anything else unforeseen, to go on.
  kNoMemory,
  kUnexpected,
  // An interruption before the output was touched, after it was emptied,
  // after what it had been given was taken back out of a stream that held
  // more before, and where it could not be cut back (a pipe).
  kInterrupted,
  kInterruptedEmptied,
  kInterruptedCutBack,
  kInterruptedPartial,
  // The summary of a check of the input.
  kCheckedSound,
  kCheckedMalformed,
  // Lines that follow another message: an output left incomplete, an
  // input that looks like UTF-8.
  kIncompleteOutput,
  kLooksLikeUtf8,
  // A warning beside a result: what a 0x1A mark left unread.
  kUnreadAfterMark,
  // An iCalendar input with an iCalendar output, and an iCalendar input in
  // a build without libical.
  kCalendarIntoCalendar,
  kCalendarNotRead,
};

// Where a message is read, which says what to do next in that world: a
// dialog, the web page, or a command line and the shell it is typed into.
enum class Front { kDialog, kPage, kWindowsCommandLine, kPosixCommandLine };

// How a user of `front` makes Shift-JIS of the UTF-8 file `path`, which
// begins with a byte order mark or not: a line or more, the file's name
// quoted for a shell.
std::string Utf8Advice(Front front, std::string_view path, bool marked);

struct MessageRow {
  MessageId id;
  Outcome outcome;
  std::string_view title;
  // With {path}, {records}, {next}, {malformed}, {reason}, {line} and
  // {bytes} for the values of one message.
  std::string_view text;
  int flags;
  bool beep;  // before the message is shown
};

struct Message {
  std::string text;   // UTF-8
  std::string title;  // UTF-8
  int flags = kFlagsNone;
  bool beep = false;
  Outcome outcome = Outcome::kConverted;
};

struct MessageValues {
  std::string path;
  std::int64_t records = 0;  // {next} is one more
  std::int64_t malformed = 0;
  std::string reason;
  // A physical line, and a count of bytes.
  std::uint64_t line = 0;
  std::uint64_t bytes = 0;
  // Lines that follow the message's own text, each on a line of its own.
  std::vector<std::string> notes;

  static MessageValues Path(std::string path, std::string reason = {}) {
    MessageValues v;
    v.path = std::move(path);
    v.reason = std::move(reason);
    return v;
  }
  static MessageValues Count(std::int64_t records, std::int64_t malformed = 0) {
    MessageValues v;
    v.records = records;
    v.malformed = malformed;
    return v;
  }
};

// The values are put in as they are, but for the file names, whose control
// bytes are shown escaped.
Message MakeMessage(MessageId id, const MessageValues& values = {});

// Bytes with each control byte (0x00 to 0x1F, 0x7F) written as an escape,
// "\t" or "\x1B", so that no text shown to the user holds one.
std::string WithControlsShown(std::string_view bytes);

}  // namespace miravel

#endif  // MIRAVEL_REQUEST_OUTCOMES_H_
