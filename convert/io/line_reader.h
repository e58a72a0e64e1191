// Reads a file line by line as text mode does: a CR LF pair arrives as one
// LF, a lone LF ends a line, a lone CR is an ordinary byte, and a 0x1A byte
// ends the input. Lines come whole, however long, up to kMaxLine bytes.
#ifndef MIRAVEL_CONVERT_LINE_READER_H_
#define MIRAVEL_CONVERT_LINE_READER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "convert/io/file.h"

namespace miravel {

struct Line {
  // The line with its LF, or without one when the input ended first. Valid
  // until the next read.
  std::string_view text;
  // The line held more than the longest line's bytes before its line end;
  // `text` is that many of its first bytes and the rest has been passed over.
  bool too_long = false;
};

struct LineLimits {
  // The longest line read whole.
  std::size_t max_line = std::size_t{1} << 20;
  // A read is kept small enough that its bytes are still in the cache when
  // they are parsed.
  std::size_t read_size = 256 * 1024;
};

class LineReader {
 public:
  using Limits = LineLimits;
  static constexpr std::size_t kMaxLine = LineLimits{}.max_line;

  // Smaller limits than the defaults are for tests, to cross many reads
  // and lines over the limit with little data.
  explicit LineReader(InputFile& file, Limits limits = {});

  // False at the end of the input.
  bool Next(Line* line);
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
  // Reads more input behind what is pending; false when there is no more.
  bool Fill();
  // Drops the rest of a too-long line; false when the input ends first.
  bool SkipRestOfLine();

  InputFile& file_;
  const Limits limits_;
  // Room for a longest line (with a CR) and a read behind it.
  const std::size_t buffer_size_;
  std::unique_ptr<char[]> buffer_;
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

#endif  // MIRAVEL_CONVERT_LINE_READER_H_
