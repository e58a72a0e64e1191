#include "ical/calendar_reader.h"

#include <libical/ical.h>

#include <cstdlib>

#include "ical/handles.h"

namespace miravel::ical {
namespace {

// A content line without its line end (LF, and the CR before it).
std::string_view Content(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool StartsInAnyCase(std::string_view line, std::string_view word) {
  if (line.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = line[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c != word[i]) return false;
  }
  return true;
}

// The properties a record takes something of, and the lines that begin
// and end components.
constexpr std::string_view kWanted[] = {
    "BEGIN", "END", "UID", "DTSTART", "DTEND", "DURATION", "RRULE", "RDATE", "EXDATE", "RECURRENCE-ID",
    "SUMMARY", "CLASS", "CATEGORIES", "STATUS", "COMPLETED", "DUE", "PRIORITY",
};

bool Wanted(std::string_view content) {
  std::size_t end = content.find_first_of(":;");
  std::string_view name = content.substr(0, end);
  for (std::string_view w : kWanted) {
    if (name.size() == w.size() && StartsInAnyCase(name, w)) return true;
  }
  return false;
}

// What libical says of text that is no calendar.
std::string LibicalReason(std::string_view text) {
  icalerror_clear_errno();
  icalerror_set_errors_are_fatal(0);
  ComponentPtr c(icalparser_parse_string(std::string(text).c_str()));
  std::string reason = icalerrno != ICAL_NO_ERROR ? std::string("libical: ") + icalerror_strerror(icalerrno) : "";
  if (c != nullptr && reason.empty() && icalcomponent_isa(c.get()) != ICAL_VCALENDAR_COMPONENT) {
    reason = std::string("libical: ") + icalcomponent_kind_to_string(icalcomponent_isa(c.get())) + " is no VCALENDAR";
  }
  return reason.empty() ? "BEGIN:VCALENDARで始まっていません" : reason;
}

}  // namespace

bool CalendarReader::ReadHead(std::string* reason) {
  Line line;
  if (!reader_.Next(&line) || line.too_long) {
    *reason = LibicalReason(line.text);
    return false;
  }
  std::string_view first = Content(line.text);
  if (first.substr(0, 3) == "\xEF\xBB\xBF") first.remove_prefix(3);
  if (StartsInAnyCase(first, "BEGIN:VCALENDAR") && first.size() == 15) return true;
  *reason = LibicalReason(first);
  return false;
}

bool CalendarReader::Next(Component* c) {
  c->text.clear();
  c->kind.clear();
  c->broken = false;
  int depth = 0;
  int dropped_from = 0;  // the depth of a nested component left out; 0: none
  bool keep = true;      // whether the property being read is kept
  Line line;
  while (reader_.Next(&line)) {
    std::string_view content = Content(line.text);
    if (depth == 0) {
      if (StartsInAnyCase(content, "END:VCALENDAR")) return false;
      // Properties of the calendar itself are not components.
      if (!StartsInAnyCase(content, "BEGIN:")) continue;
      c->line = reader_.line_number();
      for (char ch : content.substr(6)) c->kind += ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch;
    } else if (StartsInAnyCase(content, "END:VCALENDAR")) {
      // The calendar ends inside a component.
      c->broken = true;
      return true;
    }
    if (line.too_long) c->broken = true;
    bool folded = !content.empty() && (content[0] == ' ' || content[0] == '\t');
    if (StartsInAnyCase(content, "BEGIN:")) {
      ++depth;
      // An alarm has nothing a record holds.
      if (depth > 1 && dropped_from == 0 && StartsInAnyCase(content, "BEGIN:VALARM")) dropped_from = depth;
    }
    if (!folded) keep = c->kind == "VTIMEZONE" || Wanted(content);
    if (dropped_from == 0 && keep) c->text.append(content).append("\r\n");
    if (StartsInAnyCase(content, "END:")) {
      if (depth == dropped_from) dropped_from = 0;
      if (--depth == 0) return true;
    }
  }
  // The input ended inside a component.
  if (!c->text.empty()) c->broken = true;
  return !c->text.empty();
}

}  // namespace miravel::ical
