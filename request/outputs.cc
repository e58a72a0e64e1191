/*
 * Keeps one constant list of output kinds and one of input kinds, and finds the entry a request
 * means by its kind, its word or the suffix of a file name. A kind that was chosen overrides what
 * the name suggests. RunFor then turns an input entry and an output entry into the one function
 * that does the work, or null where they do not fit.
 */
#include "request/outputs.h"

#include "ical/export.h"
#include "ical/import.h"

namespace miravel {
namespace {

bool Always() { return true; }

// The meaning is left empty here, because each list fills in its own through Meaning.
constexpr FileKindEntry kCsvFile{"csv", "", "CSV", ".csv", "CSV,TXTﾌｧｲﾙ(*.CSV,*.TXT)", "*.CSV *.TXT *.csv *.txt",
                                 Always};
constexpr FileKindEntry kCalendarFile{"ics", "", "iCalendar (.ics)", ".ics", "iCalendar(*.ics)", "*.ics *.ICS",
                                      CalendarExportBuilt};

// Works on a copy, so the same constant can stand in both lists with different meanings.
constexpr FileKindEntry Meaning(FileKindEntry file, std::string_view meaning) {
  file.meaning = meaning;
  return file;
}

// CSV has to stay first: ByName falls back to the first entry without testing its suffix.
constexpr OutputEntry kOutputs[] = {
    {Meaning(kCsvFile, "a conversion, as the CSV of the other side"), OutputKind::kCsv, Convert},
    {Meaning(kCalendarFile, "an iCalendar export"), OutputKind::kCalendar, ExportCalendar},
};

// A null reader leaves the work to the output's writer, and the output kind beside it is then not
// consulted.
constexpr InputEntry kInputs[] = {
    {Meaning(kCsvFile, "the CSV of the side --mode converts from"), InputKind::kCsv, nullptr, OutputKind::kCsv},
    {Meaning(kCalendarFile, "an iCalendar import, into the CSV of the side --mode names"), InputKind::kCalendar,
     ImportCalendar, OutputKind::kCsv},
};

// Every list's lookups: by kind, by word, and by the suffix of a name,
// the first entry being whatever no other suffix claims.
template <class Entry, class Kind>
const Entry* ByKind(std::span<const Entry> list, Kind kind) {
  for (const Entry& e : list) {
    if (e.kind == kind) return &e;
  }
  return nullptr;
}

template <class Entry>
const Entry* ByWord(std::span<const Entry> list, std::string_view word) {
  for (const Entry& e : list) {
    if (e.word == word) return &e;
  }
  return nullptr;
}

bool EndsWithInAnyCase(std::string_view name, std::string_view suffix) {
  // An empty suffix would otherwise match every name.
  if (suffix.empty() || name.size() < suffix.size()) return false;
  // Folds ASCII letters only, so "PLAN.ICS" matches ".ics" and other bytes must be equal.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  std::string_view end = name.substr(name.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    if (lower(end[i]) != lower(suffix[i])) return false;
  }
  return true;
}

template <class Entry>
const Entry& ByName(std::span<const Entry> list, std::string_view name) {
  // Needs a list with at least one entry; "a.txt" and an empty name both end at the first.
  for (const Entry& e : list.subspan(1)) {
    if (EndsWithInAnyCase(name, e.suffix)) return e;
  }
  return list[0];
}

}  // namespace

std::span<const OutputEntry> Outputs() { return kOutputs; }
const OutputEntry* FindOutput(OutputKind kind) { return ByKind(Outputs(), kind); }
const OutputEntry* FindOutputNamed(std::string_view word) { return ByWord(Outputs(), word); }
const OutputEntry& OutputForName(std::string_view name) { return ByName(Outputs(), name); }

// Null only when the chosen value is in no entry; a name always finds one.
const OutputEntry* OutputFor(std::optional<OutputKind> chosen, std::string_view output_name) {
  return chosen ? FindOutput(*chosen) : &OutputForName(output_name);
}

std::span<const InputEntry> Inputs() { return kInputs; }
const InputEntry* FindInput(InputKind kind) { return ByKind(Inputs(), kind); }
const InputEntry* FindInputNamed(std::string_view word) { return ByWord(Inputs(), word); }
const InputEntry& InputForName(std::string_view name) { return ByName(Inputs(), name); }

const InputEntry* InputFor(std::optional<InputKind> chosen, std::string_view input_name) {
  return chosen ? FindInput(*chosen) : &InputForName(input_name);
}

// CSV into a calendar runs ExportCalendar and a calendar into CSV runs ImportCalendar, but a
// calendar into a calendar gives null, as its reader writes only CSV.
WriteOutput RunFor(const InputEntry& input, const OutputEntry& output) {
  if (input.read == nullptr) return output.write;
  return output.kind == input.writes ? input.read : nullptr;
}

const OutputEntry* OutputNamedAfter(std::optional<OutputKind> chosen, const InputEntry& input,
                                    std::string_view input_name) {
  if (chosen) return FindOutput(*chosen);
  // An input read as a calendar gets a CSV output even if it is named "plan.ics"; the name decides
  // only for inputs without a reader.
  return input.read != nullptr ? FindOutput(input.writes) : &OutputForName(input_name);
}

bool KnownTimeZone(const std::string& name) { return TimeZoneKnown(name); }

}  // namespace miravel
