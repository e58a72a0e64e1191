// The wide units' pass is Highway's, compiled once for each of them by
// foreach_target.h. The choice among them is made here, from the
// processor's own answer, and not by libhwy, whose start measures its
// timer for milliseconds, longer than a small file's whole conversion.
//
// What comes before the units' code is compiled once.
#ifndef MIRAVEL_SEPARATORS_ONCE
#define MIRAVEL_SEPARATORS_ONCE
#include "convert/io/separators.h"

#include <cstring>

#if defined(__x86_64__)
#include <emmintrin.h>
#define MIRAVEL_SSE2 1
#endif

namespace miravel {
namespace {

using MarkPass = bool (*)(const char* bytes, std::size_t chunks, ChunkMarks* marks);

#ifdef MIRAVEL_SSE2
// Every x86-64 processor has SSE2: the narrowest unit.
bool MarkSse2(const char* bytes, std::size_t chunks, ChunkMarks* marks) {
  const __m128i lf = _mm_set1_epi8('\n'), comma = _mm_set1_epi8(','), eof = _mm_set1_epi8(0x1A);
  __m128i seen = _mm_setzero_si128();
  for (std::size_t c = 0; c < chunks; ++c, bytes += kChunk) {
    std::uint64_t lf_bits = 0, comma_bits = 0;
    for (int i = 0; i < 4; ++i) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes) + i);
      auto bits = [&](__m128i of) {
        return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, of)))}
               << (16 * i);
      };
      lf_bits |= bits(lf);
      comma_bits |= bits(comma);
      seen = _mm_or_si128(seen, _mm_cmpeq_epi8(v, eof));
    }
    marks[c] = {lf_bits, comma_bits};
  }
  return _mm_movemask_epi8(seen) != 0;
}
#endif

}  // namespace
}  // namespace miravel
#endif  // MIRAVEL_SEPARATORS_ONCE

#ifdef MIRAVEL_HIGHWAY
// Only the units wider than SSE2 are worth a pass of their own.
#ifndef HWY_DISABLED_TARGETS
#define HWY_DISABLED_TARGETS (HWY_SSSE3 | HWY_SSE4)
#endif
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "convert/io/separators.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace miravel {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Two compares, two mask stores and an OR for each vector of bytes.
bool Mark(const char* bytes, std::size_t chunks, ChunkMarks* marks) {
  const hn::ScalableTag<std::uint8_t> d;
  constexpr std::size_t kLanes = hn::MaxLanes(d);
  static_assert(kChunk % kLanes == 0, "a chunk holds whole vectors");
  if constexpr (kLanes < 8) {  // Highway's scalar unit, never chosen
    return MarkSeparatorsByByte(bytes, chunks, marks);
  }
  const auto lf = hn::Set(d, '\n');
  const auto comma = hn::Set(d, ',');
  const auto end_of_file = hn::Set(d, 0x1A);
  auto seen = hn::Zero(d);
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes);
  for (std::size_t c = 0; c < chunks; ++c, p += kChunk) {
    std::uint8_t lf_bits[8], comma_bits[8];
    for (std::size_t i = 0; i < kChunk; i += kLanes) {
      const auto v = hn::LoadU(d, p + i);
      hn::StoreMaskBits(d, hn::Eq(v, lf), lf_bits + i / 8);
      hn::StoreMaskBits(d, hn::Eq(v, comma), comma_bits + i / 8);
      seen = hn::Or(seen, hn::VecFromMask(d, hn::Eq(v, end_of_file)));
    }
    std::memcpy(&marks[c].lf, lf_bits, 8);
    std::memcpy(&marks[c].comma, comma_bits, 8);
  }
  return !hn::AllFalse(d, hn::MaskFromVec(seen));
}

}  // namespace HWY_NAMESPACE
}  // namespace miravel
HWY_AFTER_NAMESPACE();
#endif  // MIRAVEL_HIGHWAY

#if !defined(MIRAVEL_HIGHWAY) || HWY_ONCE
namespace miravel {
namespace {

struct Unit {
  const char* name;
  bool (*present)();
  MarkPass mark;
};

// The units, widest first, each with the features that Highway compiles
// its code for (HWY_TARGET_STR).
constexpr Unit kUnits[] = {
#if defined(MIRAVEL_HIGHWAY) && (HWY_TARGETS & HWY_AVX3)
    {"AVX3",
     [] {
       return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
              __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw") &&
              __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") &&
              __builtin_cpu_supports("fma") && __builtin_cpu_supports("pclmul");
     },
     &N_AVX3::Mark},
#endif
#if defined(MIRAVEL_HIGHWAY) && (HWY_TARGETS & HWY_AVX2)
    {"AVX2",
     [] {
       return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
              __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("fma") &&
              __builtin_cpu_supports("sse4.2") && __builtin_cpu_supports("pclmul");
     },
     &N_AVX2::Mark},
#endif
#ifdef MIRAVEL_SSE2
    {"SSE2", [] { return true; }, &MarkSse2},
#else
    {"bytes", [] { return true; }, &MarkSeparatorsByByte},
#endif
};

std::vector<const Unit*> Present() {
  std::vector<const Unit*> units;
  for (const Unit& u : kUnits) {
    if (u.present()) units.push_back(&u);
  }
  return units;
}

MarkPass Widest() {
  for (const Unit& u : kUnits) {
    if (u.present()) return u.mark;
  }
  return &MarkSeparatorsByByte;
}

}  // namespace

bool MarkSeparatorsByByte(const char* bytes, std::size_t chunks, ChunkMarks* marks) {
  bool end_of_file = false;
  for (std::size_t c = 0; c < chunks; ++c, bytes += kChunk) {
    std::uint64_t lf = 0, comma = 0;
    for (std::size_t i = 0; i < kChunk; ++i) {
      lf |= std::uint64_t{bytes[i] == '\n'} << i;
      comma |= std::uint64_t{bytes[i] == ','} << i;
      end_of_file |= bytes[i] == 0x1A;
    }
    marks[c] = {lf, comma};
  }
  return end_of_file;
}

bool MarkSeparators(const char* bytes, std::size_t chunks, ChunkMarks* marks) {
  static const MarkPass widest = Widest();
  return widest(bytes, chunks, marks);
}

std::vector<std::string> SeparatorUnits() {
  std::vector<std::string> names;
  for (const Unit* u : Present()) names.push_back(u->name);
  return names;
}

bool MarkSeparatorsOn(std::size_t unit, const char* bytes, std::size_t chunks, ChunkMarks* marks) {
  return Present().at(unit)->mark(bytes, chunks, marks);
}

}  // namespace miravel
#endif
