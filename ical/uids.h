// The UIDs of exported records: the same record keeps its UID whatever is
// inserted, removed or changed around it, so that a calendar updates the
// events of a file exported again instead of showing them twice.
#ifndef MIRAVEL_ICAL_UIDS_H_
#define MIRAVEL_ICAL_UIDS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace miravel::ical {

// A UID is the hash of the record's bytes and how many identical records
// came before it: "<16 hex digits>-<copies before>@miravel". The hashes
// seen are kept, in a table that grows, for up to kMaxRecords different
// records (32 MiB), and the copy counts of records seen more than once for
// up to kMaxRepeated of them (6 MiB). Past either bound, a record whose
// count is not kept gets its record number instead ("-r<number>"): still
// unique, but no longer stable.
class UidMaker {
 public:
  static constexpr std::size_t kMaxRecords = (std::size_t{1} << 22) / 8 * 7;
  static constexpr std::size_t kMaxRepeated = (std::size_t{1} << 19) / 8 * 7;
  static constexpr std::uint64_t kBasis = 14695981039346656037ull;
  static constexpr std::uint64_t kPrime = 1099511628211ull;

  // The longest UID: 16 hex digits, "-r", a record number, "@miravel".
  static constexpr std::size_t kMaxUid = 16 + 2 + 19 + 8;

  // The hash of a record's bytes: FNV-1a, the same on every platform.
  static std::uint64_t Hash(std::string_view record) {
    std::uint64_t h = kBasis;
    for (unsigned char b : record) h = (h ^ b) * kPrime;
    return h;
  }
  // The hashes of up to four records at once, into `hashes`: each byte of
  // one waits on the one before, the others' bytes go on meanwhile.
  static void Hashes(const std::string_view* records, int n, std::uint64_t* hashes);
  // Writes the next UID of the record of this hash from `out` on: its end.
  char* Next(std::uint64_t hash, std::int64_t record_number, char* out);

 private:
  // Open addressing over 64-bit hashes (0 marks a free slot), each with a
  // count where counts are kept.
  class Table {
   public:
    Table(std::size_t max_slots, bool counted) : max_slots_(max_slots), counted_(counted) {}
    // The count of `key`, made 0 where it is new and set *is_new; none when
    // it is new and the table is full.
    std::uint32_t* Find(std::uint64_t key, bool* is_new);

   private:
    std::size_t Home(std::uint64_t key) const;
    void Grow();

    std::size_t max_slots_;
    bool counted_;
    std::vector<std::uint64_t> keys_;
    std::vector<std::uint32_t> counts_;
    std::uint32_t uncounted_ = 0;
    std::size_t used_ = 0;
    int bits_ = 0;
  };

  Table seen_{std::size_t{1} << 22, false};
  Table repeated_{std::size_t{1} << 19, true};
};

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_UIDS_H_
