// Every kind of output a request can write, in one registry: its name,
// the file suffix that asks for it, whether this build has it, its writer,
// and the dialog's save filter. The request, the command line's --format
// and output names, and the dialog's save filters all take theirs from
// here.
#ifndef MIRAVEL_REQUEST_OUTPUTS_H_
#define MIRAVEL_REQUEST_OUTPUTS_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "convert/options.h"

namespace miravel {

// Of the conversion core, which only the request runs.
struct Converter;
class InputFile;
class OutputFile;
struct ConvertEnd;

enum class OutputKind { kCsv, kCalendar, kJson };

// Runs the frame with this kind's writer: `converter` names the input's
// format (and, for a conversion, the output's); with no output, the input
// is tested by this kind's tests and nothing is written.
using WriteOutput = ConvertEnd (*)(const Converter& converter, InputFile& input, OutputFile* output,
                                   const ConvertOptions& options, std::int64_t& record_count);

// What every kind of file a request reads or writes has.
struct FileKindEntry {
  // The command line's word for it: "csv".
  std::string_view word;
  // What it is, for --help and the manual; and its name where a choice of
  // it is offered, as on the web page.
  std::string_view meaning;
  std::string_view label;
  // The suffix of a name that asks for it ("" for none), matched in any
  // letter case; and the one given to a name made for it.
  std::string_view suffix;
  // The dialog's open or save filter: its label and its patterns.
  std::string_view filter_label;
  std::string_view filter_patterns;
  // Whether this build has it; where not, the request says so.
  bool (*built)();
};

// A registry of kinds, in its order, with its lookups.
template <class Entry>
class FileKinds : public std::span<const Entry> {
 public:
  using Kind = decltype(Entry::kind);
  using std::span<const Entry>::span;

  // The entry of a kind, or of the command line's word for it; none for
  // one that is no entry.
  const Entry* Find(Kind kind) const;
  const Entry* Named(std::string_view word) const;
  // The kind a name asks for: the entry whose suffix ends it, or the
  // first (CSV), which is whatever no other suffix claims.
  const Entry& ForName(std::string_view name) const;
  // The kind chosen, or where none is, the one the name asks for.
  const Entry* For(std::optional<Kind> chosen, std::string_view name) const;
};

struct OutputEntry : FileKindEntry {
  OutputKind kind;
  WriteOutput write;
  // What writes this kind from the records a calendar's import reads,
  // where it is not the kind the import writes; none: it cannot be.
  WriteOutput of_import = nullptr;
};

FileKinds<OutputEntry> Outputs();

// Every kind of input a request can read, in the same style: a kind that
// is read by its own reader writes one output kind, into the format of
// the other side, whatever that format's converter would read.
enum class InputKind { kCsv, kCalendar };

struct InputEntry : FileKindEntry {
  InputKind kind;
  // Its reader, writing the converter's output format; none: the output
  // kind's writer reads the converter's input format.
  WriteOutput read;
  // The one output kind it is read into, where it has a reader.
  OutputKind writes;
};

FileKinds<InputEntry> Inputs();

// What runs a request from an input of this kind into an output of that
// one; null for a pair that does not go together.
WriteOutput RunFor(const InputEntry& input, const OutputEntry& output);
// The kind of an output named after an input of this kind: the one
// chosen, the input kind's own, or the one the input's name asks for.
const OutputEntry* OutputNamedAfter(std::optional<OutputKind> chosen, const InputEntry& input,
                                    std::string_view input_name);

// Whether this build knows a time zone of this IANA name ("Asia/Tokyo")
// for a calendar's times.
bool KnownTimeZone(const std::string& name);

}  // namespace miravel

#endif  // MIRAVEL_REQUEST_OUTPUTS_H_
