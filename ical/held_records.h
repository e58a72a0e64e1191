// The records of a calendar's import, held from the reading to the
// writing, since they are written in order of their start: each a line
// and 32 bytes beside it. Past kMaxRecords or kMaxLineBytes they are
// sorted and written out to a scratch file as one run, and the runs are
// merged at the end, so that memory stays bounded at any calendar.
#ifndef MIRAVEL_ICAL_HELD_RECORDS_H_
#define MIRAVEL_ICAL_HELD_RECORDS_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/converter.h"

namespace miravel {
class RunStop;
}  // namespace miravel

namespace miravel::ical {

namespace approximation {
// Why a record is written only as closely as its format holds it.
enum : unsigned {
  kCut = 1u << 0,
  kUnmapped = 1u << 1,
  kReplaced = 1u << 2,
  kLong = 1u << 3,
  kLimit = 1u << 4,
  kZone = 1u << 5,
  kRepeat = 1u << 6,
  kSeconds = 1u << 7,
};

struct Reason {
  unsigned bit;
  std::string_view word;  // for the check report
  std::string_view text;  // for the result
};

constexpr Reason kReasons[] = {
    {kCut, "cut", "長い予定を1日目の終わりで切ったもの"},
    {kUnmapped, "unmapped", "CP932にない文字を〓にしたもの"},
    {kReplaced, "replaced", "カンマ・引用符・改行を置き換えたもの"},
    {kLong, "long", "1行に入るように文字を切ったもの"},
    {kLimit, "limit", "繰り返しを上限で止めたもの"},
    {kZone, "zone", "知らないTZIDの時刻をそのまま書いたもの"},
    {kRepeat, "repeat", "繰り返しを形式にある形にしたもの"},
    {kSeconds, "seconds", "秒を落としたもの"},
};

}  // namespace approximation

class HeldRecords {
 public:
  // What is held in memory at most: 8 MiB of records beside their lines,
  // 8 MiB of lines; the instances that a component overrides, 8 bytes each.
  static constexpr std::size_t kMaxRecords = std::size_t{1} << 18;
  static constexpr std::size_t kMaxLineBytes = std::size_t{8} << 20;
  static constexpr std::size_t kMaxOverrides = std::size_t{1} << 19;

  // Runs go to a scratch file of `scratch`; none: all is held in memory.
  explicit HeldRecords(Env* scratch);
  ~HeldRecords();

  // A record whose local start is `when` (seconds; INT64_MAX for none),
  // and which is an instance of a recurring event, where `instance` is
  // not 0; `approximations` are bits of the table above. False once the
  // scratch file has failed (status() says how): nothing is held then.
  bool Add(std::int64_t when, std::uint64_t instance, std::string_view line, std::uint64_t source_line,
           unsigned approximations);
  // The instance a component of its own overrides: it is not written.
  // False where kMaxOverrides are held already: it will be.
  bool Override(std::uint64_t instance);

  // Writes the records (none: only counts them) in order of start, equal
  // starts in the order they came, tells each approximated one to
  // options.report, and sets *remark to how many were approximated and
  // why; `written` counts the records written. A report or the scratch
  // file that fails, or what `stop` sees, ends it in its status.
  Status WriteSorted(OutputFile* output, const ConvertOptions& options, const RunStop& stop, std::string* remark,
                     std::int64_t& written);

  // The first failure of the scratch file, named as a message names it;
  // ok while there is none.
  const Status& status() const { return failed_; }

 private:
  // A record held for the sorting, in 32 bytes beside its line.
  struct Pending {
    std::int64_t when;         // the local start in seconds; none: INT64_MAX
    std::uint64_t instance;    // a recurring event's entry: its UID and start, hashed; else 0
    std::uint64_t order;       // where its line came among all lines, which is calendar order
    std::uint32_t source_line;
    std::uint8_t length;
    std::uint8_t approximations;
  };
  static_assert(sizeof(Pending) == 32);
  struct Run {
    std::uint64_t begin, end;  // bytes of the scratch file
  };
  class RunReader;

  // The held records, sorted, as a run of the scratch file.
  void Spill();
  // Merges `runs` into one, or with `each`, hands each record to it, up
  // to the first it refuses (false).
  template <class Each>
  void Merge(const std::vector<Run>& runs, Each&& each);
  Run MergeIntoRun(const std::vector<Run>& runs, const RunStop& stop);
  // A record and its line as a run holds them, to the scratch file.
  void AppendRecord(const Pending& p, std::string_view line);
  void Append(std::string_view bytes);
  void FlushWrites();

  Env* scratch_env_;
  std::unique_ptr<ScratchFile> scratch_;
  Status failed_;
  std::uint64_t scratch_size_ = 0;
  std::string writes_;  // bytes for the scratch file not yet written
  std::vector<Run> runs_;
  std::vector<Pending> pending_;
  std::string lines_;           // the held records' lines, from `lines_from_` in the order
  std::uint64_t lines_from_ = 0;
  std::vector<std::uint64_t> overridden_;
};

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_HELD_RECORDS_H_
