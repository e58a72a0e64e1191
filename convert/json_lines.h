// The view of a file (view.h) as JSON Lines: one object a record, its
// fields by their columns' JSON names, UTF-8. Written in the output's
// buffer as the converters write their lines, through the same frame.
#ifndef MIRAVEL_CONVERT_JSON_LINES_H_
#define MIRAVEL_CONVERT_JSON_LINES_H_

#include <cstdint>
#include <memory>
#include <optional>

#include "convert/converter.h"

namespace miravel {

// Reads `converter`'s input format and writes each record as an object
// {"line":N,...}. A record whose commas are wrong, or whose date or time
// is not a real one, is malformed as it is to a conversion: its object
// is {"line":N,"problem":WORD,"reason":TEXT} (with "expected" and
// "found" for a count of commas), and the run stops after it. With no
// output, the records are tested by the same tests.
ConvertEnd WriteJsonLines(const Converter& converter, InputFile& input, OutputFile* output,
                          const ConvertOptions& options, std::int64_t& record_count);

// A file that takes the record lines of `format`, header lines first, as
// a conversion writes them, and writes each record's object into `into`
// (with no "line": the records are of no file). For the records that a
// calendar's import writes; a record that is not sound is an object of
// its problem. A write fails once `into` has.
std::unique_ptr<File> JsonLinesOfRecords(const Format& format, OutputFile& into);

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_JSON_LINES_H_
