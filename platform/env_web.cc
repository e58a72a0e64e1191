// The Env of a web page: files live in memory, handed in and taken out by
// the page; the date is the browser's. Nothing reaches a file system, and
// nothing interrupts: a page stops a conversion by ending the worker it
// runs in.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/env.h"
#include "platform/env_web.h"

namespace miravel {
namespace {

// Today in the browser's own time zone, as YYYYMMDD.
EM_JS(int, BrowserToday, (), {
  const d = new Date();
  return d.getFullYear() * 10000 + (d.getMonth() + 1) * 100 + d.getDate();
});

// Part `which` (year, month, day, hour, minute, second) of the browser's
// wall-clock time at an instant in seconds since 1970.
EM_JS(int, BrowserPart, (double seconds, int which), {
  const d = new Date(seconds * 1000);
  return [d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds()][which];
});

Status Failure(int code) { return Status::Failed(code, std::strerror(code)); }

struct Stored {
  std::string bytes;
  std::uint64_t id = 0;
  bool open = false;
};

std::map<std::string, std::shared_ptr<Stored>> g_files;
std::uint64_t g_next_id = 1;

class MemoryFile : public File {
 public:
  MemoryFile(std::string name, std::shared_ptr<Stored> stored, bool created)
      : File(std::move(name)), stored_(std::move(stored)), created_(created) {
    stored_->open = true;
  }
  ~MemoryFile() override { Close(); }

  Status Read(char* buffer, std::size_t n, std::size_t* got) override {
    const std::string& bytes = stored_->bytes;
    *got = std::min(n, bytes.size() - std::min(at_, bytes.size()));
    std::memcpy(buffer, bytes.data() + at_, *got);
    at_ += *got;
    return {};
  }

  Status Write(const char* data, std::size_t n) override {
    stored_->bytes.replace(std::min(at_, stored_->bytes.size()), n, data, n);
    at_ += n;
    return {};
  }

  Status Flush() override { return {}; }

  Status Truncate(std::uint64_t size) override {
    if (size < stored_->bytes.size()) stored_->bytes.resize(size);
    return {};
  }

  Status Close() override {
    stored_->open = false;
    return {};
  }

  // Not one that is read ahead or written behind: a page has no threads
  // for that, and its files are read and written as fast as memory goes.
  bool regular() const override { return false; }
  std::optional<std::uint64_t> Size() override { return stored_->bytes.size(); }
  bool inherited() const override { return false; }
  std::optional<std::uint64_t> AppendPoint() override { return std::nullopt; }
  bool created() const override { return created_; }

 private:
  std::shared_ptr<Stored> stored_;
  std::size_t at_ = 0;
  bool created_;
};

// A page has only memory to spill to.
class MemoryScratch : public ScratchFile {
 public:
  MemoryScratch() : ScratchFile("memory") {}

  Status Append(const char* data, std::size_t n) override {
    bytes_.append(data, n);
    return {};
  }

  Status ReadAt(std::uint64_t offset, char* buffer, std::size_t n, std::size_t* got) override {
    std::size_t at = static_cast<std::size_t>(std::min<std::uint64_t>(offset, bytes_.size()));
    *got = std::min(n, bytes_.size() - at);
    std::memcpy(buffer, bytes_.data() + at, *got);
    return {};
  }

 private:
  std::string bytes_;
};

class WebEnv : public Env {
 public:
  Status Open(const std::string& name, Access access, std::unique_ptr<File>* file) override {
    auto found = g_files.find(name);
    if (access == Access::kRead && found == g_files.end()) return Failure(ENOENT);
    bool created = found == g_files.end();
    if (created) {
      found = g_files.emplace(name, std::make_shared<Stored>()).first;
      found->second->id = g_next_id++;
    }
    if (found->second->open) return Failure(EBUSY);
    *file = std::make_unique<MemoryFile>(name, found->second, created);
    return {};
  }

  bool RemoveIfEmpty(const std::string& name) override {
    auto found = g_files.find(name);
    if (found == g_files.end() || found->second->open || !found->second->bytes.empty()) return false;
    g_files.erase(found);
    return true;
  }

  std::optional<FileId> Identify(const std::string& name, Access) override {
    auto found = g_files.find(name);
    if (found == g_files.end()) return std::nullopt;
    return FileId{0, found->second->id};
  }

  Status OpenScratch(std::unique_ptr<ScratchFile>* file) override {
    *file = std::make_unique<MemoryScratch>();
    return {};
  }

  CalendarDate LocalDate() override {
    int today = BrowserToday();
    return {today / 10000, today / 100 % 100, today % 100};
  }

  std::optional<LocalTime> LocalTimeAt(std::int64_t seconds) override {
    double t = static_cast<double>(seconds);
    return LocalTime{{BrowserPart(t, 0), BrowserPart(t, 1), BrowserPart(t, 2)}, BrowserPart(t, 3),
                     BrowserPart(t, 4), BrowserPart(t, 5)};
  }

  void CatchInterruptions() override {}
  const std::atomic<int>& interruption() override { return interruption_; }

 private:
  std::atomic<int> interruption_{0};
};

}  // namespace

void PutMemoryFile(const std::string& name, std::string bytes) {
  auto stored = std::make_shared<Stored>();
  stored->bytes = std::move(bytes);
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

void GiveReasonsIn(const std::string&) {}

}  // namespace miravel
