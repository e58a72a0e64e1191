#include "request/outputs.h"

#include "ical/export.h"
#include "ical/import.h"

namespace miravel {
namespace {

bool Always() { return true; }

constexpr OutputEntry kOutputs[] = {
    {OutputKind::kCsv, "csv", "a conversion, as the CSV of the other side", ".csv",
     "CSV,TXTﾌｧｲﾙ(*.CSV,*.TXT)", "*.CSV *.TXT *.csv *.txt", Always, Convert},
    {OutputKind::kCalendar, "ics", "an iCalendar export", ".ics", "iCalendar(*.ics)",
     "*.ics *.ICS", CalendarExportBuilt, ExportCalendar},
};

constexpr InputEntry kInputs[] = {
    {InputKind::kCsv, "csv", "the CSV of the link software or Organizer 97", ".csv",
     "CSV,TXTﾌｧｲﾙ(*.CSV,*.TXT)", "*.CSV *.TXT *.csv *.txt", Always, nullptr, OutputKind::kCsv},
    {InputKind::kCalendar, "ics", "an iCalendar import, into the CSV of the side --mode names", ".ics",
     "iCalendar(*.ics)", "*.ics *.ICS", CalendarExportBuilt, ImportCalendar, OutputKind::kCsv},
};

bool EndsWithInAnyCase(std::string_view name, std::string_view suffix) {
  if (suffix.empty() || name.size() < suffix.size()) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  std::string_view end = name.substr(name.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    if (lower(end[i]) != lower(suffix[i])) return false;
  }
  return true;
}

}  // namespace

std::span<const OutputEntry> Outputs() { return kOutputs; }

const OutputEntry* FindOutput(OutputKind kind) {
  for (const OutputEntry& e : kOutputs) {
    if (e.kind == kind) return &e;
  }
  return nullptr;
}

const OutputEntry* FindOutputNamed(std::string_view word) {
  for (const OutputEntry& e : kOutputs) {
    if (e.word == word) return &e;
  }
  return nullptr;
}

const OutputEntry& OutputForName(std::string_view name) {
  // A CSV output is whatever no other suffix claims.
  for (const OutputEntry& e : std::span(kOutputs).subspan(1)) {
    if (EndsWithInAnyCase(name, e.suffix)) return e;
  }
  return kOutputs[0];
}

const OutputEntry* OutputFor(std::optional<OutputKind> chosen, std::string_view output_name) {
  return chosen ? FindOutput(*chosen) : &OutputForName(output_name);
}

std::span<const InputEntry> Inputs() { return kInputs; }

const InputEntry* FindInput(InputKind kind) {
  for (const InputEntry& e : kInputs) {
    if (e.kind == kind) return &e;
  }
  return nullptr;
}

const InputEntry* FindInputNamed(std::string_view word) {
  for (const InputEntry& e : kInputs) {
    if (e.word == word) return &e;
  }
  return nullptr;
}

const InputEntry& InputForName(std::string_view name) {
  for (const InputEntry& e : std::span(kInputs).subspan(1)) {
    if (EndsWithInAnyCase(name, e.suffix)) return e;
  }
  return kInputs[0];
}

const InputEntry* InputFor(std::optional<InputKind> chosen, std::string_view input_name) {
  return chosen ? FindInput(*chosen) : &InputForName(input_name);
}

WriteOutput RunFor(const InputEntry& input, const OutputEntry& output) {
  if (input.read == nullptr) return output.write;
  return output.kind == input.writes ? input.read : nullptr;
}

const OutputEntry* OutputNamedAfter(std::optional<OutputKind> chosen, const InputEntry& input,
                                    std::string_view input_name) {
  if (chosen) return FindOutput(*chosen);
  return input.read != nullptr ? FindOutput(input.writes) : &OutputForName(input_name);
}

bool KnownTimeZone(const std::string& name) { return TimeZoneKnown(name); }

}  // namespace miravel
