#include "request/outputs.h"

#include "ical/export.h"

namespace miravel {
namespace {

bool Always() { return true; }

constexpr OutputEntry kOutputs[] = {
    {OutputKind::kCsv, "csv", "a conversion, as the CSV of the other side", ".csv",
     "CSV,TXTﾌｧｲﾙ(*.CSV,*.TXT)", "*.CSV *.TXT *.csv *.txt", Always, Convert},
    {OutputKind::kCalendar, "ics", "an iCalendar export", ".ics", "iCalendar(*.ics)",
     "*.ics *.ICS", CalendarExportBuilt, ExportCalendar},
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

bool KnownTimeZone(const std::string& name) { return TimeZoneKnown(name); }

}  // namespace miravel
