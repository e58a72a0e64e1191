// The records of a calendar's import, held from the reading to the
// writing, since they are written in order of their start: each a line
// and 32 bytes beside it.
#ifndef MIRAVEL_ICAL_HELD_RECORDS_H_
#define MIRAVEL_ICAL_HELD_RECORDS_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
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
    {kLimit, "limit", "繰り返しを10000件で止めたもの"},
    {kZone, "zone", "知らないTZIDの時刻をそのまま書いたもの"},
    {kRepeat, "repeat", "繰り返しを形式にある形にしたもの"},
    {kSeconds, "seconds", "秒を落としたもの"},
};

}  // namespace approximation

class HeldRecords {
 public:
  // A record whose local start is `when` (seconds; INT64_MAX for none),
  // and which is an instance of a recurring event, where `instance` is
  // not 0; `approximations` are bits of the table above.
  void Add(std::int64_t when, std::uint64_t instance, std::string_view line, std::uint64_t source_line,
           unsigned approximations);
  // The instance a component of its own overrides: it is not written.
  void Override(std::uint64_t instance) { overridden_.insert(instance); }

  // Writes the records (none: only counts them) in order of start, equal
  // starts in the order they came, tells each approximated one to
  // options.report, and sets *remark to how many were approximated and
  // why; `written` counts the records written. A report that fails, or
  // what `stop` sees, ends it in its status.
  Status WriteSorted(OutputFile* output, const ConvertOptions& options, const RunStop& stop, std::string* remark,
                     std::int64_t& written);

 private:
  // A record held for the sorting, in 32 bytes beside its line.
  struct Pending {
    std::int64_t when;         // the local start in seconds; none: INT64_MAX
    std::uint64_t instance;    // a recurring event's entry: its UID and start, hashed; else 0
    std::uint64_t offset;      // of its line in the lines kept, which grows in calendar order
    std::uint32_t source_line;
    std::uint8_t length;
    std::uint8_t approximations;
  };
  static_assert(sizeof(Pending) == 32);

  // The lines of the records, in blocks that are never moved.
  class Lines {
   public:
    std::uint64_t Add(std::string_view line) {
      if (blocks_.empty() || used_ + line.size() > kBlock) {
        blocks_.push_back(std::make_unique<char[]>(kBlock));
        used_ = 0;
      }
      line.copy(blocks_.back().get() + used_, line.size());
      std::uint64_t at = (blocks_.size() - 1) * kBlock + used_;
      used_ += line.size();
      return at;
    }
    std::string_view At(std::uint64_t offset, std::size_t length) const {
      return {blocks_[offset / kBlock].get() + offset % kBlock, length};
    }

   private:
    static constexpr std::size_t kBlock = std::size_t{1} << 20;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t used_ = 0;
  };


  std::vector<Pending> pending_;
  Lines lines_;
  std::unordered_set<std::uint64_t> overridden_;
};

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_HELD_RECORDS_H_
