// The Env and the Console of Windows: the wide API for UTF-8 names, files
// opened sharing nothing for exclusive use, volume serial number and file
// index for identity, the console's wide API for messages, and the
// console's control events as interruptions.
#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <string>
#include <utility>

#include "platform/console.h"
#include "platform/env.h"

namespace miravel {
namespace {

// The number of the signal that an interruption stands for, 0 while none has come. The system
// calls OnControl with no object and on a thread of its own, so this is global and atomic.
std::atomic<int> g_interruption{0};
// The language asked of FormatMessageW; 0 leaves the choice to the system, which is also what
// Failure falls back to.
std::atomic<LANGID> g_reason_language{0};

// Converts in two calls: the first only counts the UTF-16 units, the second fills a string of that
// size. "é", two bytes, gives n = 1. Empty text returns early because a length of 0 is an error to
// MultiByteToWideChar.
std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr,
                      nullptr);
  return utf8;
}

// Tries the system's text in the chosen language, then in the system's own choice, and last
// settles for "error" and the number, so that a code without a text still gives a reason.
Status Failure(DWORD code) {
  wchar_t* text = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, g_reason_language.load(), reinterpret_cast<wchar_t*>(&text),
                           0, nullptr);
  if (n == 0 && g_reason_language.load() != 0) {
    n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                           FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  }
  std::wstring reason = n > 0 ? std::wstring(text, n) : L"error " + std::to_wstring(code);
  if (text != nullptr) LocalFree(text);
  // System messages end in a full stop and a line break, which don't fit inside a sentence:
  // "Access is denied.\r\n" becomes "Access is denied".
  while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L'.')) {
    reason.pop_back();
  }
  return Status::Failed(static_cast<int>(code), Utf8(reason));
}

// Call it straight after the call that failed: another API call in between may overwrite the
// thread's last error.
Status LastFailure() { return Failure(GetLastError()); }

// A file whose contents could be lost: on a disk, not a console, a
// device or a pipe.
std::optional<FileId> IdOf(HANDLE h) {
  if (GetFileType(h) != FILE_TYPE_DISK) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) return std::nullopt;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
  return FileId{info.dwVolumeSerialNumber,
                (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// A handle with two facts fixed at construction: whether this object closes it (owned_) and
// whether it is a disk file (regular_). A pipe or a console has no length and no offsets, so the
// methods that need them test regular_ first.
class WindowsFile : public File {
 public:
  WindowsFile(std::string name, HANDLE h, bool owned, bool created = false)
      : File(std::move(name)), h_(h), owned_(owned), regular_(GetFileType(h) == FILE_TYPE_DISK),
        created_(created) {}
  ~WindowsFile() override {
    if (h_ != INVALID_HANDLE_VALUE && owned_) CloseHandle(h_);
  }

  Status Read(char* buffer, std::size_t n, std::size_t* got) override {
    DWORD read = 0;
    // The API counts in a 32-bit DWORD, to which a plain cast would cut 0x100000001 down to 1. A
    // larger n therefore gives a short read, and *got says how much came.
    DWORD want = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
    if (!ReadFile(h_, buffer, want, &read, nullptr)) {
      // The writer of a pipe that has gone is its end.
      if (GetLastError() == ERROR_BROKEN_PIPE) {
        *got = 0;
        return {};
      }
      return LastFailure();
    }
    *got = read;
    return {};
  }

  Status ReadAt(std::uint64_t offset, char* buffer, std::size_t n, std::size_t* got) override {
    if (!regular_) return File::ReadAt(offset, buffer, n, got);
    // OVERLAPPED only names the place to read from here; the call still waits. Offset 0x100000005
    // is split into Offset 5 and OffsetHigh 1.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    DWORD want = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
    if (!ReadFile(h_, buffer, want, &read, &at)) {
      // With an offset given, a read at or past the end fails with ERROR_HANDLE_EOF, where a plain
      // Read succeeds with 0 bytes. Both reach the caller as *got = 0.
      if (GetLastError() != ERROR_HANDLE_EOF) return LastFailure();
      read = 0;
    }
    *got = read;
    return {};
  }

  Status Write(const char* data, std::size_t n) override {
    while (n > 0) {
      DWORD put = 0;
      DWORD want = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
      if (!WriteFile(h_, data, want, &put, nullptr)) return LastFailure();
      data += put;
      n -= put;
    }
    return {};
  }

  Status Flush() override { return {}; }

  Status Truncate(std::uint64_t size) override {
    if (!regular_) return {};
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(size);
    // SetEndOfFile cuts at the current position, so the move has to come first; later writes go on
    // from there.
    if (!SetFilePointerEx(h_, at, nullptr, FILE_BEGIN) || !SetEndOfFile(h_)) return LastFailure();
    return {};
  }

  Status Close() override {
    // The handle is forgotten before it is closed, so that a second Close or the destructor can't
    // close it again, even after a failure.
    HANDLE h = std::exchange(h_, INVALID_HANDLE_VALUE);
    if (h == INVALID_HANDLE_VALUE || !owned_) return {};
    if (!CloseHandle(h)) return LastFailure();
    return {};
  }

  bool regular() const override { return regular_; }

  std::optional<std::uint64_t> Size() override {
    LARGE_INTEGER size;
    if (!regular_ || !GetFileSizeEx(h_, &size)) return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
  }

  bool inherited() const override { return !owned_; }
  bool created() const override { return created_; }

  std::optional<std::uint64_t> AppendPoint() override {
    LARGE_INTEGER zero{}, at;
    std::optional<std::uint64_t> size = Size();
    // A move by 0 only reports the position. In a file of 120 bytes, position 120 gives 120 and
    // position 40 gives none; an empty file gives 0.
    if (!size || !SetFilePointerEx(h_, zero, &at, FILE_CURRENT)) return std::nullopt;
    if (static_cast<std::uint64_t>(at.QuadPart) != *size) return std::nullopt;
    return size;
  }

 private:
  HANDLE h_;
  bool owned_;
  bool regular_;
  bool created_;
};

// Deleted by the system once its handle closes, however the process ends.
class WindowsScratch : public ScratchFile {
 public:
  WindowsScratch(std::string folder, HANDLE h) : ScratchFile(std::move(folder)), h_(h) {}
  ~WindowsScratch() override { CloseHandle(h_); }

  Status Append(const char* data, std::size_t n) override {
    while (n > 0) {
      OVERLAPPED at{};
      // Each write names its own offset from size_, so reads in between can't shift where the next
      // bytes land. size_ counts what was really put, also when a later round fails.
      at.Offset = static_cast<DWORD>(size_);
      at.OffsetHigh = static_cast<DWORD>(size_ >> 32);
      DWORD put = 0;
      DWORD want = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
      if (!WriteFile(h_, data, want, &put, &at)) return LastFailure();
      data += put;
      n -= put;
      size_ += put;
    }
    return {};
  }

  Status ReadAt(std::uint64_t offset, char* buffer, std::size_t n, std::size_t* got) override {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    DWORD want = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
    if (!ReadFile(h_, buffer, want, &read, &at) && GetLastError() != ERROR_HANDLE_EOF) return LastFailure();
    *got = read;
    return {};
  }

 private:
  HANDLE h_;
  std::uint64_t size_ = 0;
};

// Only stores a number, which the run has to look at. Ctrl+C counts as SIGINT, the other four
// events as SIGTERM; FALSE passes an unknown event on to the next handler.
BOOL WINAPI OnControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT: g_interruption.store(SIGINT); return TRUE;
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: g_interruption.store(SIGTERM); return TRUE;
    default: return FALSE;
  }
}

class WindowsEnv : public Env {
 public:
  // OPEN_ALWAYS keeps the bytes of an existing output, so opening alone destroys nothing; cutting
  // is left to Truncate.
  Status Open(const std::string& name, Access access, std::unique_ptr<File>* file) override {
    // c_str() would end at an embedded zero, and "a\0b" would open "a".
    if (name.find('\0') != std::string::npos) return Failure(ERROR_INVALID_NAME);
    // Sharing nothing, the open itself takes the file for exclusive use.
    HANDLE h = CreateFileW(Wide(name).c_str(), access == Access::kRead ? GENERIC_READ : GENERIC_WRITE, 0,
                           nullptr, access == Access::kRead ? OPEN_EXISTING : OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return LastFailure();
    // OPEN_ALWAYS says when the file was there.
    bool created = access == Access::kWrite && GetLastError() != ERROR_ALREADY_EXISTS;
    *file = std::make_unique<WindowsFile>(name, h, true, created);
    return {};
  }

  bool RemoveIfEmpty(const std::string& name) override {
    // Sharing nothing, as every Miravel opens it: no one holds it meanwhile.
    // Not through a link.
    HANDLE h = CreateFileW(Wide(name).c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    FILE_DISPOSITION_INFO gone{TRUE};
    // The order counts: info is read only after the call that fills it has succeeded, and the mark
    // for deletion comes last. It is set on the handle, so the file tested is the one removed.
    bool removed = GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info) &&
                   !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
                   info.nFileSizeHigh == 0 && info.nFileSizeLow == 0 &&
                   SetFileInformationByHandle(h, FileDispositionInfo, &gone, sizeof gone);
    // The marked file goes when this handle closes.
    CloseHandle(h);
    return removed;
  }

  std::optional<FileId> Identify(const std::string& name, Access) override {
    // Opened for nothing but its attributes, sharing everything, it is not
    // taken from anyone.
    HANDLE h = CreateFileW(Wide(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<FileId> id = IdOf(h);
    CloseHandle(h);
    return id;
  }

  Status OpenScratch(std::unique_ptr<ScratchFile>* file) override {
    wchar_t folder[MAX_PATH + 1], name[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    if (n == 0 || n > MAX_PATH) return LastFailure();
    // With 0 as its number, GetTempFileNameW also creates an empty file to hold the name;
    // CREATE_ALWAYS then opens that file again, with deletion on close.
    if (GetTempFileNameW(folder, L"mir", 0, name) == 0) return LastFailure();
    HANDLE h = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      // The reason is taken first, since DeleteFileW may change the last error. The placeholder is
      // deleted by hand because no open handle will do it.
      Status failed = LastFailure();
      DeleteFileW(name);
      return failed;
    }
    *file = std::make_unique<WindowsScratch>(Utf8(folder), h);
    return {};
  }

  CalendarDate LocalDate() override {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay};
  }

  std::optional<LocalTime> LocalTimeAt(std::int64_t seconds) override {
    // FILETIME counts 100 ns from 1601.
    constexpr std::int64_t kFrom1601 = 11644473600;
    // Second 0 gives 116444736000000000 ticks, which is 1 January 1970 as a FILETIME.
    std::uint64_t ticks = static_cast<std::uint64_t>(seconds + kFrom1601) * 10000000;
    FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME u, local;
    if (seconds < -kFrom1601 || !FileTimeToSystemTime(&utc, &u) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &u, &local)) {
      return std::nullopt;
    }
    return LocalTime{{local.wYear, local.wMonth, local.wDay}, local.wHour, local.wMinute, local.wSecond};
  }

  // Until this is called, the system's own handler ends the process on Ctrl+C.
  void CatchInterruptions() override { SetConsoleCtrlHandler(OnControl, TRUE); }

  const std::atomic<int>& interruption() override { return g_interruption; }
};

class WindowsConsole : public Console {
 public:
  // The command line as the system holds it, in UTF-16: the C runtime's
  // argv would have lost what the ANSI code page cannot hold.
  std::vector<std::string> Arguments(int, char**) override {
    int n = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n);
    std::vector<std::string> args;
    for (int i = 0; i < n; ++i) args.push_back(Utf8(wide[i]));
    LocalFree(wide);
    return args;
  }

  // A console is written in UTF-16, which it shows whatever its code page;
  // a file or a pipe gets UTF-8.
  Status WriteText(Stream stream, std::string_view utf8) override {
    HANDLE h = GetStdHandle(stream == Stream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    DWORD mode;
    // GetConsoleMode succeeds only on a console, so it serves as the test here and in IsTerminal.
    if (GetConsoleMode(h, &mode)) {
      std::wstring wide = Wide(utf8);
      DWORD put = 0;
      if (!WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &put, nullptr)) {
        return LastFailure();
      }
      return {};
    }
    // The handle is borrowed (owned is false), so it stays open when out is destroyed.
    WindowsFile out({}, h, false);
    return out.Write(utf8.data(), utf8.size());
  }

  void KeepStandardStreams() override {}

  bool IsTerminal(Stream stream) override {
    DWORD mode;
    return GetConsoleMode(GetStdHandle(stream == Stream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE),
                          &mode) != 0;
  }

  Shell shell() const override { return Shell::kWindows; }

  std::unique_ptr<File> OpenStandard(Access access, std::string name) override {
    return std::make_unique<WindowsFile>(
        std::move(name), GetStdHandle(access == Access::kRead ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE),
        false);
  }

  std::optional<FileId> IdentifyStandard(Access access) override {
    // With the output redirected into the input file, this gives the same FileId as Identify gives
    // for that file's name; a console or a pipe has none.
    return IdOf(GetStdHandle(access == Access::kRead ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE));
  }
};

}  // namespace

Env& DefaultEnv() {
  static WindowsEnv env;
  return env;
}

Console& DefaultConsole() {
  static WindowsConsole console;
  return console;
}

// Only the beginning counts: "ja" and "ja_JP.UTF-8" both choose Japanese, and another locale
// leaves the language as it was.
void GiveReasonsIn(const std::string& locale) {
  if (locale.rfind("ja", 0) == 0) g_reason_language.store(MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT));
}

}  // namespace miravel
