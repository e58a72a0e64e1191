// Reads a file line by line as text mode does: a CR LF pair arrives as one
// LF, a lone LF ends a line, a lone CR is an ordinary byte, and a 0x1A byte
// ends the input (unless the limits say otherwise). Lines come whole, however long, up to kMaxLine bytes.
//
// The file is read straight into the reader's buffer, and each read is
// marked at once (separators.h): the line ends are found from the marks,
// and each line comes with the marks of its commas.
#ifndef MIRAVEL_CONVERT_IO_LINE_READER_H_
#define MIRAVEL_CONVERT_IO_LINE_READER_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "convert/io/file.h"
#include "convert/io/separators.h"

// A pass over records may store their field ends by AVX-512's compress,
// on the x86-64 processors that have it.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MIRAVEL_WIDE_WALK 1
#define MIRAVEL_WIDE_WALK_UNIT "avx512f,avx512bw,avx512vbmi2,popcnt,bmi,bmi2"
#endif

namespace miravel {

class Record;

struct Line {
  // The line with its LF, or without one when the input ended first. Valid
  // until the next read.
  std::string_view text;
  // The line held more than the longest line's bytes before its line end;
  // `text` is that many of its first bytes and the rest has been passed over.
  bool too_long = false;
  // Where its commas are: bit `skew + i` of the comma marks from `marks`
  // on marks text[i]. Valid as long as `text`.
  const ChunkMarks* marks = nullptr;
  std::size_t skew = 0;

  // How many commas the line holds.
  int CommaCount() const;
};

struct LineLimits {
  // The longest line read whole.
  std::size_t max_line = std::size_t{1} << 20;
  // A read is kept small enough that its bytes are still in the cache when
  // they are parsed, and that memory stays small.
  std::size_t read_size = 64 * 1024;
  // A pass over records may take the processor's widest unit; a test
  // turns it off to hold that walk to the narrow one.
  bool widest_unit = true;
  // A 0x1A byte ends the input, as text mode reads it; where not (a
  // calendar, which is text of its own kind), it is a byte of its line.
  bool mark_ends_input = true;
};

class LineReader {
 public:
  using Limits = LineLimits;
  static constexpr std::size_t kMaxLine = LineLimits{}.max_line;

  // Smaller limits than the defaults are for tests, to cross many reads
  // and lines over the limit with little data.
  explicit LineReader(InputFile& file, Limits limits = {});

  // False at the end of the input.
  bool Next(Line* line) {
    // Most lines end within the bytes already read.
    if (!skipping_) {
      if (char* lf = FindLf(scanned_)) {
        TakeLine(lf, line);
        return true;
      }
    }
    return NextAfterReading(line);
  }
  // Passes over the whole lines already read, from the next on, that hold
  // exactly `commas` commas and are not too long, up to the first that is
  // another or is not yet whole: how many it passed over, counted as lines
  // read. A check that needs no fields counts its sound records so, with
  // no line delivered.
  std::uint64_t PassLinesWithCommas(int commas);
  // The same for a conversion: each line passed over is split into
  // `record` and handed to take(record) first, its line end read as
  // Next() reads it. A take that returns false stops the pass after that
  // record, which is counted. Defined with Record (fields.h).
  template <class Take>
  std::uint64_t PassRecords(int commas, Record& record, Take&& take);
  // Where the line Next() returns next begins, in bytes read from the
  // file; not known while a line too long is passed over.
  std::uint64_t next_line_offset() const {
    return file_.bytes_read() - static_cast<std::uint64_t>(end_ - begin_) - (marked_ ? after_mark_ + 1 : 0);
  }
  // Physical line number of the line Next() returned last, from 1.
  std::uint64_t line_number() const { return line_number_; }

  // Where a 0x1A mark ended the input before the file did: the physical
  // line it stands on, and how many bytes the file holds after it.
  struct EndMark {
    std::uint64_t line;
    std::uint64_t bytes_after;
  };
  // Once Next() has returned false: the mark that ended the input, with
  // the rest of the file read to count it; none where the file ended.
  std::optional<EndMark> MarkThatEnded();

 private:
  struct FreeAligned {
    void operator()(void* p) const;
  };

  // PassRecords() storing each chunk's field ends by `Places`.
  template <class Places, class Take>
  [[gnu::always_inline]] inline std::uint64_t WalkRecords(int commas, Record& record, Take& take);
#ifdef MIRAVEL_WIDE_WALK
  // Flattened, so that the compress, which only this function's unit
  // knows, is inlined into the walk.
  template <class Take>
  [[gnu::target(MIRAVEL_WIDE_WALK_UNIT), gnu::flatten]] std::uint64_t WalkRecordsWide(int commas, Record& record,
                                                                                      Take& take);
#endif

  // Next() where more must be read first, or a line passed over.
  bool NextAfterReading(Line* line);
  // Reads more input behind what is pending and marks it; false when
  // there is no more.
  bool Fill();
  // The first LF from `from` on among the bytes read, or null.
  char* FindLf(const char* from) const {
    char* const base = buffer_.get();
    const std::size_t end = static_cast<std::size_t>(end_ - base);
    std::size_t at = static_cast<std::size_t>(from - base);
    std::size_t c = at / kChunk;
    std::uint64_t m = marks_[c].lf & (~std::uint64_t{0} << at % kChunk);
    while (m == 0) {
      if (++c * kChunk >= end) return nullptr;
      m = marks_[c].lf;
    }
    at = c * kChunk + static_cast<std::size_t>(std::countr_zero(m));
    return at < end ? base + at : nullptr;
  }
  // Delivers the line that ends at `lf`.
  void TakeLine(char* lf, Line* line) {
    char* start = begin_;
    begin_ = scanned_ = lf + 1;
    if (lf > start && lf[-1] == '\r') *--lf = '\n';  // CR LF reads as LF
    std::size_t size = static_cast<std::size_t>(lf - start) + 1;
    line->too_long = size - 1 > limits_.max_line;
    Deliver(start, line->too_long ? limits_.max_line : size, line);
    last_ended_ = true;
  }
  // PassLinesWithCommas(), and the same compiled to count bits by the
  // processor's instruction.
  [[gnu::always_inline]] std::uint64_t PassOver(int commas);
  std::uint64_t PassCountingByInstruction(int commas);
  // A pass having passed over `lines` lines, up to `next`;
  // to the end, having found no line end after `next` in what is read.
  std::uint64_t Passed(char* next, std::uint64_t lines);
  std::uint64_t PassedToEnd(char* next, std::uint64_t lines);
  // Drops the rest of a too-long line; false when the input ends first.
  bool SkipRestOfLine();
  // Reads into the buffer at end_ and marks what came.
  std::size_t ReadAndMark(std::size_t n);
  // The next line: `size` bytes from `start`.
  void Deliver(char* start, std::size_t size, Line* line) {
    std::size_t at = static_cast<std::size_t>(start - buffer_.get());
    ++line_number_;
    line->text = {start, size};
    line->marks = marks_.get() + at / kChunk;
    line->skew = at % kChunk;
  }

  InputFile& file_;
  const Limits limits_;
  // The processor has the wide walk's unit and the limits let it be used.
  const bool walks_wide_;
  // Room for a longest line (with a CR) and a read behind it, in whole
  // chunks, and a chunk more that a read's last chunk is marked in.
  const std::size_t buffer_size_;
  std::unique_ptr<char[], FreeAligned> buffer_;  // starts a chunk
  std::unique_ptr<ChunkMarks[]> marks_;          // one for each chunk of it
  char* begin_;    // first byte not yet delivered
  char* end_;      // end of the bytes read
  char* scanned_;  // bytes before this are known to hold no LF
  bool at_end_ = false;
  bool skipping_ = false;
  // A 0x1A mark was found, with this many bytes of the read after it.
  bool marked_ = false;
  std::uint64_t after_mark_ = 0;
  // Whether the line delivered last ended with its LF.
  bool last_ended_ = true;
  std::uint64_t line_number_ = 0;
};

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_IO_LINE_READER_H_
