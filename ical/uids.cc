/*
 * Hashes records and turns each hash into a UID, with a count that tells identical records apart.
 * Next asks the table of seen hashes first and goes on to the table of counts only for a hash met
 * before, so a record that occurs once takes no count. Both tables keep their state between calls,
 * so Next must be called once for each record.
 */
#include "ical/uids.h"

#include <algorithm>
#include <array>

namespace miravel::ical {
namespace {

constexpr int kFirstBits = 10;

// The two hex digits of every byte.
constexpr auto kHexPairs = [] {
  std::array<char, 512> pairs{};
  for (int b = 0; b < 256; ++b) {
    pairs[2 * b] = "0123456789abcdef"[b >> 4];
    pairs[2 * b + 1] = "0123456789abcdef"[b & 0xF];
  }
  return pairs;
}();

}  // namespace

// The top bits_ bits of the product pick the slot. bits_ must not be 0, as a shift by 64 is
// undefined; Find grows an empty table before it calls this.
std::size_t UidMaker::Table::Home(std::uint64_t key) const {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
}

// Doubles the slots, from 1024 on, and places each key anew, since Home then uses one bit more. A
// pointer into counts_ does not outlive this.
void UidMaker::Table::Grow() {
  std::vector<std::uint64_t> keys = std::move(keys_);
  std::vector<std::uint32_t> counts = std::move(counts_);
  bits_ = bits_ == 0 ? kFirstBits : bits_ + 1;
  keys_.assign(std::size_t{1} << bits_, 0);
  if (counted_) counts_.assign(keys_.size(), 0);
  std::size_t mask = keys_.size() - 1;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == 0) continue;
    std::size_t at = Home(keys[i]);
    while (keys_[at] != 0) at = (at + 1) & mask;
    keys_[at] = keys[i];
    if (counted_) counts_[at] = counts[i];
  }
}

std::uint32_t* UidMaker::Table::Find(std::uint64_t key, bool* is_new) {
  // Kept at most seven eighths full, so that a probe ends soon.
  if ((used_ + 1) * 8 > keys_.size() * 7 && keys_.size() < max_slots_) Grow();
  std::size_t mask = keys_.size() - 1;
  for (std::size_t at = Home(key);; at = (at + 1) & mask) {
    if (keys_[at] == key) {
      *is_new = false;
      return counted_ ? &counts_[at] : &uncounted_;
    }
    if (keys_[at] != 0) continue;
    // Only a new key gets here, so a full table still finds what it holds. The slots left free end
    // the search for a missing key.
    if ((used_ + 1) * 8 > keys_.size() * 7) return nullptr;
    keys_[at] = key;
    ++used_;
    *is_new = true;
    if (!counted_) return &uncounted_;
    counts_[at] = 0;
    return &counts_[at];
  }
}

void UidMaker::Hashes(const std::string_view* records, int n, std::uint64_t* hashes) {
  if (n < 4) {
    for (int i = 0; i < n; ++i) hashes[i] = Hash(records[i]);
    return;
  }
  const std::size_t common = std::min({records[0].size(), records[1].size(), records[2].size(), records[3].size()});
  std::uint64_t h0 = kBasis, h1 = kBasis, h2 = kBasis, h3 = kBasis;
  auto byte = [&](int r, std::size_t i) { return static_cast<unsigned char>(records[r][i]); };
  for (std::size_t i = 0; i < common; ++i) {
    h0 = (h0 ^ byte(0, i)) * kPrime;
    h1 = (h1 ^ byte(1, i)) * kPrime;
    h2 = (h2 ^ byte(2, i)) * kPrime;
    h3 = (h3 ^ byte(3, i)) * kPrime;
  }
  const std::uint64_t h[] = {h0, h1, h2, h3};
  for (int r = 0; r < 4; ++r) {
    std::uint64_t rest = h[r];
    for (std::size_t i = common; i < records[r].size(); ++i) rest = (rest ^ byte(r, i)) * kPrime;
    hashes[r] = rest;
  }
}

char* UidMaker::Next(std::uint64_t hash, std::int64_t record_number, char* out) {
  // A hash of 0 would look like a free slot, so it shares the count of 1; the UID still shows the
  // hash itself.
  const std::uint64_t key = hash == 0 ? 1 : hash;
  auto make = [&](bool numbered, std::uint64_t n) {
    for (int i = 7; i >= 0; --i) out = std::copy_n(&kHexPairs[2 * (hash >> (8 * i) & 0xFF)], 2, out);
    *out++ = '-';
    if (numbered) *out++ = 'r';
    char digits[20];
    char* d = digits + sizeof digits;
    do {
      *--d = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0);
    out = std::copy(d, digits + sizeof digits, out);
    return std::copy_n("@miravel", 8, out);
  };
  bool is_new = false;
  const auto number = static_cast<std::uint64_t>(record_number);  // from 1
  if (seen_.Find(key, &is_new) == nullptr) return make(true, number);
  if (is_new) return make(false, 0);
  std::uint32_t* copies = repeated_.Find(key, &is_new);
  if (copies == nullptr || *copies == UINT32_MAX) return make(true, number);
  // Three identical records get 0, 1 and 2: the count starts at 0 on the second and is raised
  // before use.
  return make(false, ++*copies);
}

}  // namespace miravel::ical
