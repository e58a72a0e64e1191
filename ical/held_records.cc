/*
 * Records gather in memory as one string of lines plus fixed-size entries pointing into it. When
 * either bound is reached, they are sorted and appended to the scratch file as a run, and both
 * buffers start again. Writing takes one of two paths: with no runs, the entries are sorted and
 * written straight from memory; otherwise the remainder becomes a last run and the runs are
 * merged. Both paths end in the same callback, which drops overridden instances and reports
 * approximations. The first scratch failure stays in `failed_`, which adding, spilling and merging
 * check before going on, so the adds come first and the sorted writing last.
 */
#include "ical/held_records.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <queue>
#include <tuple>
#include <utility>

#include "convert/frame.h"
#include "convert/record_writer.h"

namespace miravel::ical {

using namespace approximation;

static_assert(kRecordLineLimit < 256, "a line's length is held in a byte");

namespace {

// A record in a run: its Pending's fields but the line's place, then the line.
constexpr std::size_t kRecordHead = 8 + 8 + 8 + 4 + 1 + 1;
// Serves both as the write buffer's threshold and as each reader's read size, so a merge of 64
// runs reads through about 4 MiB of blocks.
constexpr std::size_t kIoBlock = 64 * 1024;
// Runs merged at once, each read through a block of its own.
constexpr std::size_t kFanIn = 64;

// Bytes go out in the machine's own order, which is enough because the same process reads them
// back.
template <class T>
void Put(std::string& out, T value) {
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  out.append(bytes, sizeof value);
}

// Copied rather than cast, since a record follows a line of any length and its fields need not be
// aligned.
template <class T>
T Get(const char*& at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  at += sizeof value;
  return value;
}

// What a message calls a scratch file: where it lies.
std::string ScratchName(const ScratchFile& file) { return "一時ファイル（" + file.name() + "）"; }

// The order breaks ties between equal starts, so neither an unstable sort nor the sequence of runs
// matters. Records without a start, held as INT64_MAX, come last.
bool Before(std::int64_t when_a, std::uint64_t order_a, std::int64_t when_b, std::uint64_t order_b) {
  return std::tie(when_a, order_a) < std::tie(when_b, order_b);
}

}  // namespace

// Reads one run a block at a time.
class HeldRecords::RunReader {
 public:
  // A read that fails is kept in `failed`.
  RunReader(ScratchFile& file, Run run, Status& failed) : file_(file), at_(run.begin), end_(run.end), failed_(failed) {}

  // The next record, its line valid until the next call; false at the
  // run's end, and once a read has failed.
  bool Next(Pending* p, std::string_view* line) {
    // Refills as soon as the largest possible record might not fit in what is left, so the reads
    // below never cross the block's end. Near the run's end a refill adds nothing, and the shorter
    // records still in the block are taken until it is used up.
    if (used_ + kRecordHead + kRecordLineLimit > block_.size() && !Refill()) return false;
    if (used_ == block_.size()) return false;
    const char* at = block_.data() + used_;
    p->when = Get<std::int64_t>(at);
    p->order = Get<std::uint64_t>(at);
    p->instance = Get<std::uint64_t>(at);
    p->source_line = Get<std::uint32_t>(at);
    p->approximations = Get<std::uint8_t>(at);
    p->length = Get<std::uint8_t>(at);
    *line = {at, p->length};
    used_ += kRecordHead + p->length;
    return true;
  }

 private:
  // Moves the unread tail to the front and reads after it: with 100 bytes left, the block becomes
  // 100 bytes plus up to 64 KiB. This invalidates the line last handed out.
  bool Refill() {
    block_.erase(0, used_);
    used_ = 0;
    std::size_t had = block_.size();
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kIoBlock, end_ - at_));
    block_.resize(had + want);
    std::size_t got = 0;
    // A read may bring less than was asked, so it repeats until the block is full; zero bytes
    // before that is a failure, as the run's end is known.
    for (std::size_t filled = 0; filled < want; filled += got) {
      Status read = file_.ReadAt(at_ + filled, block_.data() + had + filled, want - filled, &got);
      if (read.ok() && got == 0) read = Status::Failed(0, "short scratch file");
      if (!read.ok()) {
        if (failed_.ok()) failed_ = std::move(read).On(Status::Op::kRead, ScratchName(file_));
        return false;
      }
    }
    at_ += want;
    return true;
  }

  ScratchFile& file_;
  // The file offset of the next byte to load, not of the next record, which is at `used_` in the
  // block.
  std::uint64_t at_, end_;
  Status& failed_;
  std::string block_;
  std::size_t used_ = 0;
};

HeldRecords::HeldRecords(Env* scratch) : scratch_env_(scratch) {}
HeldRecords::~HeldRecords() = default;

// The line must be at most kRecordLineLimit bytes, since its length is stored in one byte.
bool HeldRecords::Add(std::int64_t when, std::uint64_t instance, std::string_view line, std::uint64_t source_line,
                      unsigned approximations) {
  if (pending_.size() == kMaxRecords || lines_.size() + line.size() > kMaxLineBytes) Spill();
  if (!failed_.ok()) return false;
  // Grown by doubling up to the bounds, and never past them.
  if (pending_.size() == pending_.capacity()) pending_.reserve(std::min(kMaxRecords, 2 * pending_.size() + 1024));
  if (lines_.size() + line.size() > lines_.capacity()) {
    lines_.reserve(std::min(kMaxLineBytes, 2 * lines_.capacity() + 64 * 1024));
  }
  // The order is the line's offset among all lines ever added: with 1000 bytes already spilled and
  // 50 held, it is 1050, and subtracting `lines_from_` finds the line at 50 again.
  pending_.push_back({when, instance, lines_from_ + lines_.size(),
                      static_cast<std::uint32_t>(std::min<std::uint64_t>(source_line, UINT32_MAX)),
                      static_cast<std::uint8_t>(line.size()), static_cast<std::uint8_t>(approximations)});
  lines_ += line;
  return true;
}

// Duplicates are kept and count towards the bound; they do no harm to the later search.
bool HeldRecords::Override(std::uint64_t instance) {
  if (overridden_.size() == kMaxOverrides) return false;
  overridden_.push_back(instance);
  return true;
}

// The fields go out in the sequence RunReader::Next reads them, which is not the one Pending
// declares; change both together, and kRecordHead with them.
void HeldRecords::AppendRecord(const Pending& p, std::string_view line) {
  std::string head;
  head.reserve(kRecordHead);
  Put(head, p.when);
  Put(head, p.order);
  Put(head, p.instance);
  Put(head, p.source_line);
  Put(head, p.approximations);
  Put(head, p.length);
  Append(head);
  Append(line);
}

void HeldRecords::Append(std::string_view bytes) {
  writes_ += bytes;
  if (writes_.size() >= kIoBlock) FlushWrites();
}

// After a failure, what is left to write is dropped.
void HeldRecords::FlushWrites() {
  if (writes_.empty()) return;
  Status written = failed_.ok() ? scratch_->Append(writes_.data(), writes_.size()) : Status();
  if (!written.ok()) failed_ = std::move(written).On(Status::Op::kWrite, ScratchName(*scratch_));
  scratch_size_ += writes_.size();
  writes_.clear();
}

// Without a scratch environment nothing is spilled, and the records simply stay in memory.
void HeldRecords::Spill() {
  if (scratch_env_ == nullptr || !failed_.ok()) return;
  if (scratch_ == nullptr) {
    Status opened = scratch_env_->OpenScratch(&scratch_);
    if (!opened.ok()) {
      scratch_.reset();
      failed_ = std::move(opened).On(Status::Op::kWrite, "一時ファイル");
      return;
    }
  }
  // Equal starts keep the calendar's order, which their lines were kept in.
  std::sort(pending_.begin(), pending_.end(),
            [](const Pending& a, const Pending& b) { return Before(a.when, a.order, b.when, b.order); });
  // A run begins after the bytes still buffered, not just after those already in the file.
  Run run{scratch_size_ + writes_.size(), 0};
  for (const Pending& p : pending_) AppendRecord(p, std::string_view(lines_).substr(p.order - lines_from_, p.length));
  FlushWrites();
  run.end = scratch_size_;
  runs_.push_back(run);
  lines_from_ += lines_.size();
  lines_.clear();
  pending_.clear();
}

// The heap holds run indices and compares them through `heads`, so an index is popped before its
// head is replaced. `later` is reversed because a priority_queue puts its greatest element on top.
template <class Each>
void HeldRecords::Merge(const std::vector<Run>& runs, Each&& each) {
  std::vector<std::unique_ptr<RunReader>> readers;
  std::vector<Pending> heads(runs.size());
  std::vector<std::string_view> lines(runs.size());
  auto later = [&](std::size_t a, std::size_t b) {
    return Before(heads[b].when, heads[b].order, heads[a].when, heads[a].order);
  };
  std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(later)> next(later);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    readers.push_back(std::make_unique<RunReader>(*scratch_, runs[i], failed_));
    if (readers[i]->Next(&heads[i], &lines[i])) next.push(i);
  }
  while (!next.empty() && failed_.ok()) {
    std::size_t i = next.top();
    next.pop();
    if (!each(heads[i], lines[i])) return;
    if (readers[i]->Next(&heads[i], &lines[i])) next.push(i);
  }
}

// Appends to the file its readers are reading; their runs end before the new one begins, so they
// never meet it.
HeldRecords::Run HeldRecords::MergeIntoRun(const std::vector<Run>& runs, const RunStop& stop) {
  Run merged{scratch_size_, 0};
  Merge(runs, [&](const Pending& p, std::string_view line) {
    if (stop()) return false;
    AppendRecord(p, line);
    return true;
  });
  FlushWrites();
  merged.end = scratch_size_;
  return merged;
}

Status HeldRecords::WriteSorted(OutputFile* output, const ConvertOptions& options, const RunStop& stop,
                                std::string* remark, std::int64_t& written) {
  // Sorted only now, because an overriding component may be read after the recurring event whose
  // instance it replaces.
  std::sort(overridden_.begin(), overridden_.end());
  std::uint64_t counts[std::size(kReasons)] = {};
  std::uint64_t approximated = 0;
  written = 0;
  Status ended;
  // False, with `ended` set, where the writing stops.
  auto write = [&](const Pending& p, std::string_view line) {
    if (stop()) {
      ended = stop.status();
      return false;
    }
    // Instances that a component of their own overrides give way to it.
    if (p.instance != 0 && std::binary_search(overridden_.begin(), overridden_.end(), p.instance)) return true;
    if (output != nullptr) output->WriteLine(line);
    ++written;
    if (p.approximations == 0) return true;
    ++approximated;
    std::string words, detail;
    // A record may have several reasons: bits kCut and kLong give "cut,long" and raise both
    // counts, so the counts may add up to more than `approximated`.
    for (std::size_t i = 0; i < std::size(kReasons); ++i) {
      if ((p.approximations & kReasons[i].bit) == 0) continue;
      ++counts[i];
      words += (words.empty() ? "" : ",") + std::string(kReasons[i].word);
      detail += (detail.empty() ? "" : "、") + std::string(kReasons[i].text);
    }
    if (!options.report) return true;
    ended = options.report({p.source_line, written, -1, -1, line, words, detail, true});
    return ended.ok();
  };
  if (runs_.empty()) {
    std::sort(pending_.begin(), pending_.end(),
              [](const Pending& a, const Pending& b) { return Before(a.when, a.order, b.when, b.order); });
    for (const Pending& p : pending_) {
      if (!write(p, std::string_view(lines_).substr(p.order - lines_from_, p.length))) return ended;
    }
  } else {
    // What is still in memory becomes a run too, so the merge has a single kind of source.
    if (!pending_.empty()) Spill();
    // Runs merged kFanIn at a time into longer ones, till one merge is left.
    while (runs_.size() > kFanIn && failed_.ok()) {
      std::vector<Run> some(runs_.begin(), runs_.begin() + kFanIn);
      runs_.erase(runs_.begin(), runs_.begin() + kFanIn);
      // 100 runs become 37 here, few enough for the last merge. The longer run goes to the back,
      // which cannot disturb equal starts, as their order is stored with them.
      runs_.push_back(MergeIntoRun(some, stop));
      if (stop()) return stop.status();
    }
    if (failed_.ok()) Merge(runs_, write);
    if (!failed_.ok()) return failed_;
    if (!ended.ok()) return ended;
  }
  // Reached only when the writing went through; an earlier return leaves the caller's remark as it
  // was.
  remark->clear();
  if (approximated > 0) {
    std::string why;
    for (std::size_t i = 0; i < std::size(kReasons); ++i) {
      if (counts[i] > 0) why += (why.empty() ? "" : "、") + std::string(kReasons[i].text) + std::to_string(counts[i]);
    }
    *remark = std::to_string(approximated) + "データは近い形で書きました（" + why + "）。";
  }
  return {};
}

}  // namespace miravel::ical
