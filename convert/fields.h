// A record line cut into its fields, and the ways converters read them.
//
// A record is split at every comma; quotes protect nothing. The last field
// runs to the end of the line and keeps the line end (LF) when there is one.
#ifndef MIRAVEL_CONVERT_FIELDS_H_
#define MIRAVEL_CONVERT_FIELDS_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "convert/io/line_reader.h"

#ifdef MIRAVEL_WIDE_WALK
#include <immintrin.h>
#endif

namespace miravel {

class Record {
 public:
  static constexpr int kMaxFields = 10;

  // Splits `line` when it holds exactly `commas` commas (at most
  // kMaxFields - 1); false when it holds any other number.
  bool Split(std::string_view line, int commas);
  // The same for a line as the line reader gives it, from its marks:
  // inline, as it is the frame's work on every record.
  bool Split(const Line& line, int commas) {
    const char* const text = line.text.data();
    const char* chunk = text - line.skew;
    const ChunkMarks* marks = line.marks;
    // Bits of marks from `chunk` on that belong to the line; a line holds
    // at least its last byte.
    std::size_t left = line.skew + line.text.size();
    std::uint64_t m = marks->comma & (~std::uint64_t{0} << line.skew);
    const char** end = ends_;
    const char** const full = ends_ + commas;
    for (; left > kChunk; left -= kChunk, chunk += kChunk) {
      for (; m != 0; m &= m - 1) {
        if (end == full) return false;
        *end++ = chunk + std::countr_zero(m);
      }
      m = (++marks)->comma;
    }
    for (m &= ~std::uint64_t{0} >> (kChunk - left); m != 0; m &= m - 1) {
      if (end == full) return false;
      *end++ = chunk + std::countr_zero(m);
    }
    if (end != full) return false;
    *end = text + line.text.size();
    line_ = line.text;
    return true;
  }

  std::string_view line() const { return line_; }
  // Field n, counted from 1.
  std::string_view field(int n) const {
    const char* begin = n == 1 ? line_.data() : ends_[n - 2] + 1;
    return {begin, static_cast<std::size_t>(ends_[n - 1] - begin)};
  }

 private:
  friend class LineReader;  // splits the records it passes over

  std::string_view line_;
  // Where each field ends: at its comma, and the last at the line's end.
  // A pass over a chunk's marks may store all its commas before it looks
  // at their count: room for one chunk's more. That room also holds a
  // pass that stores places eight at a time: a chunk begins with at most
  // kMaxFields - 1 stored, and its at most 64 commas, rounded up to
  // eights, still end within 64 places of them.
  const char* ends_[kMaxFields + kChunk];
};

namespace fields_internal {

// Where each mark of `m` stands in `chunk`, stored at `to` on: the end
// of what is stored.
struct PlacesByBit {
  static const char** Store(const char** to, const char* chunk, std::uint64_t m) {
    for (; m != 0; m &= m - 1) *to++ = chunk + std::countr_zero(m);
    return to;
  }
};

#ifdef MIRAVEL_WIDE_WALK
// The same without a branch on each mark: the marked bytes' offsets
// compressed to the front of a vector, widened and added to the chunk's
// address, eight at a time. Eight are stored whatever the number; what
// is past it is not read.
struct PlacesByCompress {
  [[gnu::target(MIRAVEL_WIDE_WALK_UNIT)]] static const char** Store(const char** to, const char* chunk,
                                                                    std::uint64_t m) {
    const __m512i offsets =
        _mm512_set_epi8(63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41, 40,
                        39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16,
                        15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m512i packed = _mm512_maskz_compress_epi8(m, offsets);
    const __m256i base = _mm256_set1_epi64x(reinterpret_cast<long long>(chunk));
    __m128i first;
    std::memcpy(&first, &packed, sizeof first);
    Store8(to, first, base);
    const int n = __builtin_popcountll(m);
    if (n > 8) [[unlikely]] {
      unsigned char bytes[64];
      _mm512_storeu_si512(bytes, packed);
      for (int i = 8; i < n; i += 8) Store8(to + i, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + i)), base);
    }
    return to + n;
  }
  // The eight offsets in the low bytes of `eight`, from `base`.
  [[gnu::target(MIRAVEL_WIDE_WALK_UNIT)]] static void Store8(const char** at, __m128i eight, __m256i base) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_add_epi64(_mm256_cvtepu8_epi64(eight), base));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at + 4),
                        _mm256_add_epi64(_mm256_cvtepu8_epi64(_mm_srli_si128(eight, 4)), base));
  }
};
#endif

}  // namespace fields_internal

template <class Take>
std::uint64_t LineReader::PassRecords(int commas, Record& record, Take&& take) {
#ifdef MIRAVEL_WIDE_WALK
  if (walks_wide_) return WalkRecordsWide(commas, record, take);
#endif
  return WalkRecords<fields_internal::PlacesByBit>(commas, record, take);
}

#ifdef MIRAVEL_WIDE_WALK
template <class Take>
std::uint64_t LineReader::WalkRecordsWide(int commas, Record& record, Take& take) {
  return WalkRecords<fields_internal::PlacesByCompress>(commas, record, take);
}
#endif

// One walk over the marks of what is read finds both the fields and the
// line ends: the commas before each LF are the line's field ends.
template <class Places, class Take>
std::uint64_t LineReader::WalkRecords(int commas, Record& record, Take& take) {
  char* const base = buffer_.get();
  const char* const end = end_;
  const std::size_t max_line = limits_.max_line;
  char* text = begin_;  // where the next line starts
  std::uint64_t passed = 0;
  const char** field_end = record.ends_;
  const char** const full = record.ends_ + commas;
  // Pointers rather than places, and the marks from the line's start on:
  // of its chunk, those from its byte.
  const std::size_t first_chunk = static_cast<std::size_t>(text - base) / kChunk;
  char* chunk = base + first_chunk * kChunk;
  const ChunkMarks* marks = marks_.get() + first_chunk;
  std::uint64_t from = ~std::uint64_t{0} << (text - chunk);
  for (; chunk < end; chunk += kChunk, ++marks, from = ~std::uint64_t{0}) {
    // Past the bytes read, a chunk's marks are zero.
    std::uint64_t lf = marks->lf & from, comma = marks->comma & from;
    // A line with more commas than asked is left to Next(); counted once a
    // chunk, as a chunk adds no more commas than there is room for.
    if (field_end > full) return Passed(text, passed);
    for (; lf != 0; lf &= lf - 1) {
      const auto at = static_cast<std::size_t>(std::countr_zero(lf));
      const std::uint64_t below = (std::uint64_t{1} << at) - 1;
      field_end = Places::Store(field_end, chunk, comma & below);
      char* line_end = chunk + at;
      // The limit is left to Next(), for the CR it may allow.
      if (field_end != full || static_cast<std::size_t>(line_end - text) > max_line) return Passed(text, passed);
      char* const next = line_end + 1;
      if (line_end > text && line_end[-1] == '\r') *--line_end = '\n';  // CR LF reads as LF
      *field_end = line_end + 1;
      record.line_ = {text, static_cast<std::size_t>(line_end + 1 - text)};
      field_end = record.ends_;
      comma &= ~below;
      text = next;
      ++passed;
      if constexpr (std::is_void_v<decltype(take(record))>) {
        take(record);
      } else if (!take(record)) {
        return Passed(text, passed);
      }
    }
    field_end = Places::Store(field_end, chunk, comma);
  }
  return PassedToEnd(text, passed);
}

// Byte i of a fixed-position field. A byte that the data does not reach, or
// the line end, is missing and reads as the digit '0', so an output field
// keeps its width and never takes in a line end.
inline char ByteAt(std::string_view field, std::size_t i) {
  return i < field.size() && field[i] != '\n' ? field[i] : '0';
}

// A last field as text: without its line end.
inline std::string_view WithoutLineEnd(std::string_view field) {
  if (!field.empty() && field.back() == '\n') field.remove_suffix(1);
  return field;
}

// Whether n bytes at a and at b are the same. Keys are a few bytes to a
// dozen: compared in two loads of the widest size that fits, which
// overlap, rather than by a call.
inline bool SameBytes(const char* a, const char* b, std::size_t n) {
  auto same = [&](auto word) {
    decltype(word) a0, b0, a1, b1;
    std::memcpy(&a0, a, sizeof word);
    std::memcpy(&b0, b, sizeof word);
    std::memcpy(&a1, a + n - sizeof word, sizeof word);
    std::memcpy(&b1, b + n - sizeof word, sizeof word);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
  };
  if (n > 16) return std::memcmp(a, b, n) == 0;
  if (n >= 8) return same(std::uint64_t{});
  if (n >= 4) return same(std::uint32_t{});
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// A field that matches no key.
inline bool MatchesNoKey(std::string_view field) { return field.empty() || field == "\n"; }
// TrimmedMatch of a field that MatchesNoKey does not rule out, as the
// `trimmed` bytes at `field` before its last one: so a table tells what
// matches nothing once and tries only its keys.
inline bool BeginsKey(const char* field, std::size_t trimmed, std::string_view key) {
  if (trimmed > key.size()) return false;
  return trimmed == 0 || (field[trimmed - 1] == key[trimmed - 1] && SameBytes(field, key.data(), trimmed - 1));
}

// Matches a field against a quoted key by all but the field's last byte:
// the closing quote of a field inside the line, or the line end of a last
// field. A field longer than the key by more than that byte, an empty
// field and a lone line end match nothing; "" matches every key.
// The last byte compared comes first: the keys of one table ("優先順位 1",
// "優先順位 2"; "Ａ", "Ｂ") mostly differ there, and each key of a table
// is tried on every record.
inline bool TrimmedMatch(std::string_view field, std::string_view key) {
  return !MatchesNoKey(field) && BeginsKey(field.data(), field.size() - 1, key);
}

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_FIELDS_H_
