// The Env of a web page: files live in memory, handed in and taken out by
// the page; the date is the browser's; code page 932 comes from a table.
// Nothing reaches a file system, and nothing interrupts: a page stops a
// conversion by ending the worker it runs in.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "cp932_table.h"
#include "platform/cp932_single_bytes.h"
#include "platform/env.h"
#include "platform/env_web.h"

namespace miravel {
namespace {

// Today in the browser's own time zone, as YYYYMMDD.
EM_JS(int, BrowserToday, (), {
  const d = new Date();
  return d.getFullYear() * 10000 + (d.getMonth() + 1) * 100 + d.getDate();
});

Status Failure(int code) { return {code, std::strerror(code)}; }

struct Stored {
  std::string bytes;
  ReadProgress progress;
  std::uint64_t id = 0;
  bool open = false;
};

std::map<std::string, std::shared_ptr<Stored>> g_files;
std::uint64_t g_next_id = 1;

class MemoryFile : public File {
 public:
  MemoryFile(std::string name, std::shared_ptr<Stored> stored)
      : File(std::move(name)), stored_(std::move(stored)) {
    stored_->open = true;
  }
  ~MemoryFile() override { Close(); }

  Status Read(char* buffer, std::size_t n, std::size_t* got) override {
    const std::string& bytes = stored_->bytes;
    *got = std::min(n, bytes.size() - std::min(read_, bytes.size()));
    std::memcpy(buffer, bytes.data() + read_, *got);
    read_ += *got;
    if (stored_->progress) stored_->progress(read_, bytes.size());
    return {};
  }

  Status Write(const char* data, std::size_t n) override {
    stored_->bytes.append(data, n);
    return {};
  }

  Status Flush() override { return {}; }

  Status Truncate() override {
    stored_->bytes.clear();
    return {};
  }

  Status Close() override {
    stored_->open = false;
    return {};
  }

  // Not one that is read ahead or written behind: a page has no threads
  // for that, and its files are read and written as fast as memory goes.
  bool regular() const override { return false; }

 private:
  std::shared_ptr<Stored> stored_;
  std::size_t read_ = 0;
};

// A page has no standard streams to convert from or into.
class NoStream : public File {
 public:
  using File::File;
  Status Read(char*, std::size_t, std::size_t*) override { return Failure(EBADF); }
  Status Write(const char*, std::size_t) override { return Failure(EBADF); }
  Status Flush() override { return {}; }
  Status Truncate() override { return {}; }
  Status Close() override { return {}; }
  bool regular() const override { return false; }
};

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The row of a lead byte in the table, or -1.
int LeadRow(unsigned char b) {
  if (b >= 0x81 && b <= 0x9F) return b - 0x81;
  if (b >= 0xE0 && b <= 0xFC) return b - 0xE0 + (0x9F - 0x81 + 1);
  return -1;
}

class WebEnv : public Env {
 public:
  Status Open(const std::string& name, Access access, std::unique_ptr<File>* file) override {
    auto found = g_files.find(name);
    if (access == Access::kRead && found == g_files.end()) return Failure(ENOENT);
    if (found == g_files.end()) {
      found = g_files.emplace(name, std::make_shared<Stored>()).first;
      found->second->id = g_next_id++;
    }
    Stored& stored = *found->second;
    if (stored.open) return Failure(EBUSY);
    if (access == Access::kWrite) {
      stored.bytes.clear();
      stored.progress = nullptr;
    }
    *file = std::make_unique<MemoryFile>(name, found->second);
    return {};
  }

  std::unique_ptr<File> OpenStandard(Access, std::string name) override {
    return std::make_unique<NoStream>(std::move(name));
  }

  std::optional<FileId> Identify(const std::string& name, Access) override {
    auto found = g_files.find(name);
    if (found == g_files.end()) return std::nullopt;
    return FileId{0, found->second->id};
  }

  std::optional<FileId> IdentifyStandard(Access) override { return std::nullopt; }

  CalendarDate LocalDate() override {
    int today = BrowserToday();
    return {today / 10000, today / 100 % 100, today % 100};
  }

  std::vector<std::string> Arguments(int argc, char** argv) override { return {argv, argv + argc}; }

  // The browser's console.
  Status WriteText(Stream stream, std::string_view utf8) override {
    std::FILE* out = stream == Stream::kOutput ? stdout : stderr;
    if (std::fwrite(utf8.data(), 1, utf8.size(), out) != utf8.size() || std::fflush(out) != 0) {
      return Failure(EIO);
    }
    return {};
  }

  void ReasonsIn(const std::string&) override {}

  std::string DecodeCp932(std::string_view bytes) override {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      auto b = static_cast<unsigned char>(bytes[i]);
      if (b < 0x80) {
        out += static_cast<char>(b);
        continue;
      }
      if (b >= 0xA1 && b <= 0xDF) {  // half-width katakana
        AppendUtf8(out, 0xFF61 + (b - 0xA1));
        continue;
      }
      int row = LeadRow(b);
      if (row >= 0 && i + 1 < bytes.size()) {
        auto trail = static_cast<unsigned char>(bytes[i + 1]);
        char16_t unit = trail >= 0x40 && trail <= 0xFC ? kCp932Pairs[row][trail - 0x40] : 0;
        if (unit != 0) {
          AppendUtf8(out, unit);
          ++i;
          continue;
        }
      }
      out += Cp932SingleByte(b);
    }
    return out;
  }

  void KeepStandardStreams() override {}
  void CatchInterruptions() override {}
  const std::atomic<int>& interruption() override { return interruption_; }

 private:
  std::atomic<int> interruption_{0};
};

}  // namespace

void PutMemoryFile(const std::string& name, std::string bytes, ReadProgress progress) {
  auto stored = std::make_shared<Stored>();
  stored->bytes = std::move(bytes);
  stored->progress = std::move(progress);
  stored->id = g_next_id++;
  g_files[name] = std::move(stored);
}

std::optional<std::string> TakeMemoryFile(const std::string& name) {
  auto found = g_files.find(name);
  if (found == g_files.end()) return std::nullopt;
  std::string bytes = std::move(found->second->bytes);
  g_files.erase(found);
  return bytes;
}

void ClearMemoryFiles() { g_files.clear(); }

Env& DefaultEnv() {
  static WebEnv env;
  return env;
}

}  // namespace miravel
