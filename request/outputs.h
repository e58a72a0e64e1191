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

enum class OutputKind { kCsv, kCalendar };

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

struct OutputEntry : FileKindEntry {
  OutputKind kind;
  WriteOutput write;
};

std::span<const OutputEntry> Outputs();
// The entry of a kind; none for a value that is no entry.
const OutputEntry* FindOutput(OutputKind kind);
const OutputEntry* FindOutputNamed(std::string_view word);

// The kind an output name asks for: the entry whose suffix ends it, or
// CSV, which is whatever no other suffix claims.
const OutputEntry& OutputForName(std::string_view name);
// The kind chosen, or where none is, the one the name asks for.
const OutputEntry* OutputFor(std::optional<OutputKind> chosen, std::string_view output_name);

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

std::span<const InputEntry> Inputs();
const InputEntry* FindInput(InputKind kind);
const InputEntry* FindInputNamed(std::string_view word);
// The kind an input name asks for: the entry whose suffix ends it, or CSV.
const InputEntry& InputForName(std::string_view name);
const InputEntry* InputFor(std::optional<InputKind> chosen, std::string_view input_name);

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
