/*
 * Picks the function that carries out a request, using one constant table of input kinds and one
 * of output kinds. A kind chosen outright, a command word or a file name leads to a row, and
 * RunFor joins an input row and an output row into one function pointer. An input row without a
 * reader leaves the work to the output's writer; one with a reader does the work itself or goes
 * through ImportAsJson. The rows have static storage, so pointers to them stay valid.
 */
#include "request/outputs.h"

#include "convert/converters.h"
#include "convert/json_lines.h"
#include "ical/export.h"
#include "ical/import.h"

namespace miravel {
namespace {

// Callers invoke `built` without a null test, so a kind that is always there still needs a
// function.
bool Always() { return true; }

constexpr FileKindEntry kCsvFile{"csv", "", "CSV", ".csv", "CSV,TXTﾌｧｲﾙ(*.CSV,*.TXT)", "*.CSV *.TXT *.csv *.txt",
                                 Always};
constexpr FileKindEntry kCalendarFile{"ics", "", "iCalendar (.ics)", ".ics", "iCalendar(*.ics)", "*.ics *.ICS",
                                      CalendarExportBuilt};

constexpr FileKindEntry kJsonFile{"json", "", "JSON Lines (.json)", ".json", "JSON Lines(*.json)", "*.json *.JSON",
                                  Always};

// The records the import writes in the other side's format, each read
// back as that format's JSON object on the way to the output.
ConvertEnd ImportAsJson(const Converter& converter, InputFile& input, OutputFile* output,
                        const ConvertOptions& options, std::int64_t& record_count) {
  // With no output there is nothing to turn into JSON, so the import runs alone.
  if (output == nullptr) return ImportCalendar(converter, input, nullptr, options, record_count);
  OutputFile records(JsonLinesOfRecords(OwnFormat(*converter.output), *output));
  ConvertEnd end = ImportCalendar(converter, input, &records, options, record_count);
  if (!end.status.ok()) return end;
  // The records stream feeds `output`, so a failure of `output` itself is reported first.
  if (!records.ok()) return {ConvertResult::kConverted, output->ok() ? records.status() : output->status()};
  if (end.result == ConvertResult::kConverted) output->Claim();
  // Closed before the last ok(), so that a failure on closing still reaches the caller.
  output->Close();
  if (!output->ok()) return {ConvertResult::kConverted, output->status()};
  return end;
}

// `file` is a copy, so the shared constants keep their empty meaning.
constexpr FileKindEntry Meaning(FileKindEntry file, std::string_view meaning) {
  file.meaning = meaning;
  return file;
}

// The import needs libical, which the export may go without.
constexpr FileKindEntry BuiltBy(FileKindEntry file, bool (*built)()) {
  file.built = built;
  return file;
}

// CSV must stay first: ForName skips the first row when matching suffixes and falls back to it.
constexpr OutputEntry kOutputs[] = {
    {Meaning(kCsvFile, "a conversion, as the CSV of the other side"), OutputKind::kCsv, Convert, nullptr},
    {Meaning(kCalendarFile, "an iCalendar export"), OutputKind::kCalendar, ExportCalendar, nullptr},
    {Meaning(kJsonFile, "the records as JSON Lines, one object a record"), OutputKind::kJson, WriteJsonLines,
     ImportAsJson},
};

constexpr InputEntry kInputs[] = {
    {Meaning(kCsvFile, "the CSV of the side --mode converts from"), InputKind::kCsv, nullptr, OutputKind::kCsv},
    {BuiltBy(Meaning(kCalendarFile, "an iCalendar import, into the CSV of the side --mode names"),
             CalendarImportBuilt),
     InputKind::kCalendar, ImportCalendar, OutputKind::kCsv},
};

bool EndsWithInAnyCase(std::string_view name, std::string_view suffix) {
  // An empty suffix would otherwise end every name.
  if (suffix.empty() || name.size() < suffix.size()) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  std::string_view end = name.substr(name.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    if (lower(end[i]) != lower(suffix[i])) return false;
  }
  return true;
}

}  // namespace

template <class Entry>
const Entry* FileKinds<Entry>::Find(Kind kind) const {
  for (const Entry& e : *this) {
    if (e.kind == kind) return &e;
  }
  return nullptr;
}

template <class Entry>
const Entry* FileKinds<Entry>::Named(std::string_view word) const {
  for (const Entry& e : *this) {
    if (e.word == word) return &e;
  }
  return nullptr;
}

template <class Entry>
const Entry& FileKinds<Entry>::ForName(std::string_view name) const {
  for (const Entry& e : this->subspan(1)) {
    if (EndsWithInAnyCase(name, e.suffix)) return e;
  }
  return this->front();
}

template <class Entry>
const Entry* FileKinds<Entry>::For(std::optional<Kind> chosen, std::string_view name) const {
  // A chosen kind that has no row gives null; the name is not tried instead.
  return chosen ? Find(*chosen) : &ForName(name);
}

// The member bodies are visible only here, so each registry type must be instantiated here for
// other files to link.
template class FileKinds<OutputEntry>;
template class FileKinds<InputEntry>;

FileKinds<OutputEntry> Outputs() { return kOutputs; }
FileKinds<InputEntry> Inputs() { return kInputs; }

WriteOutput RunFor(const InputEntry& input, const OutputEntry& output) {
  if (input.read == nullptr) return output.write;
  // A calendar into CSV gets ImportCalendar, into JSON ImportAsJson, and into a calendar the null
  // of that row's `of_import`.
  return output.kind == input.writes ? input.read : output.of_import;
}

const OutputEntry* OutputNamedAfter(std::optional<OutputKind> chosen, const InputEntry& input,
                                    std::string_view input_name) {
  if (chosen) return Outputs().Find(*chosen);
  return input.read != nullptr ? Outputs().Find(input.writes) : &Outputs().ForName(input_name);
}

bool KnownTimeZone(const std::string& name) { return TimeZoneKnown(name); }

}  // namespace miravel
