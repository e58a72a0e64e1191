// The bytes a line reader looks for, marked a block at a time: every LF
// and every comma, one bit a byte, and whether the block holds a 0x1A.
// One pass over the bytes gives both the line ends and the fields, so no
// line is searched twice.
//
// The pass runs on the widest vector unit the processor has, chosen at
// the first call; a byte-by-byte pass gives the same marks everywhere
// else, and is what the vector ones are held to.
#ifndef MIRAVEL_CONVERT_IO_SEPARATORS_H_
#define MIRAVEL_CONVERT_IO_SEPARATORS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace miravel {

inline constexpr std::size_t kChunk = 64;

// The marks of one 64-byte chunk: bit j stands for the chunk's byte j.
struct ChunkMarks {
  std::uint64_t lf;
  std::uint64_t comma;
};

// Marks `chunks` chunks of 64 bytes from `bytes` into `marks`, one each;
// true when any of the bytes is 0x1A.
bool MarkSeparators(const char* bytes, std::size_t chunks, ChunkMarks* marks);
// The same, one byte at a time.
bool MarkSeparatorsByByte(const char* bytes, std::size_t chunks, ChunkMarks* marks);
// The vector units this processor can run the pass on, best first, by
// name ("AVX2"); the first is the one MarkSeparators takes. A build
// without vector passes names one, "bytes".
std::vector<std::string> SeparatorUnits();
// MarkSeparators on unit `unit` of that list, for tests.
bool MarkSeparatorsOn(std::size_t unit, const char* bytes, std::size_t chunks, ChunkMarks* marks);

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_IO_SEPARATORS_H_
