#include "ical/calendar_reader.h"

#include <libical/ical.h>

#include <cstdlib>

#include "ical/handles.h"

namespace miravel::ical {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
// The bytes of a line outside every calendar that are kept to show it.
constexpr std::size_t kShownOutside = 64;

LineLimits CalendarLimits() {
  LineLimits limits;
  limits.mark_ends_input = false;
  return limits;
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

bool Blank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// BEGIN:VCALENDAR, in any case, spaces after it aside.
bool BeginsCalendar(std::string_view line) {
  return StartsInAnyCase(line, "BEGIN:VCALENDAR") && Blank(line.substr(15));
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

// Appends a line with each control byte but TAB as U+FFFD.
void AppendText(std::string& text, std::string_view line) {
  for (std::size_t at = 0; at < line.size();) {
    std::size_t control = at;
    while (control < line.size() && (static_cast<unsigned char>(line[control]) >= 0x20 || line[control] == '\t')) {
      ++control;
    }
    text.append(line, at, control - at);
    if (control == line.size()) break;
    text += kReplacement;
    at = control + 1;
  }
  text += "\r\n";
}

// What libical says of text that is no calendar.
std::string LibicalReason(std::string_view text) {
  icalerror_clear_errno();
  icalerror_set_errors_are_fatal(0);
  ComponentPtr c(icalparser_parse_string(std::string(text).c_str()));
  std::string reason = icalerrno != ICAL_NO_ERROR ? std::string("libical: ") + icalerror_strerror(icalerrno) : "";
  if (c != nullptr && reason.empty() && icalcomponent_isa(c.get()) != ICAL_VCALENDAR_COMPONENT) {
    // A kind of libical's own has a name; one of the text's (X-) has none.
    const char* kind = icalcomponent_kind_to_string(icalcomponent_isa(c.get()));
    reason = std::string("libical: ") + (kind != nullptr ? kind : "a component") + " is no VCALENDAR";
  }
  return reason.empty() ? "BEGIN:VCALENDARで始まっていません" : reason;
}

}  // namespace

CalendarReader::CalendarReader(InputFile& input, const std::atomic<int>* interruption)
    : reader_(input, CalendarLimits()), input_(input), interruption_(interruption) {}

bool CalendarReader::NextLine(std::string_view* content, bool* too_long) {
  // Lines that a calendar leaves out are read at the pace of the reads:
  // an interruption is looked at now and then among them, and fails the
  // input, which ends the reading and stops the run at its next look.
  if (++lines_ % 4096 == 0 && interruption_ != nullptr) {
    if (int signal_number = interruption_->load(std::memory_order_relaxed)) {
      input_.Fail(Status::Interrupted(signal_number));
      return false;
    }
  }
  Line line;
  if (!reader_.Next(&line)) return false;
  std::string_view text = line.text;
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  *content = text;
  *too_long = line.too_long;
  return true;
}

bool CalendarReader::ReadHead(std::string* reason) {
  std::string_view first;
  bool too_long = false;
  do {
    if (!NextLine(&first, &too_long)) {
      *reason = LibicalReason("");
      return false;
    }
    if (lines_ == 1 && first.substr(0, 3) == "\xEF\xBB\xBF") first.remove_prefix(3);
  } while (Blank(first));
  if (BeginsCalendar(first)) {
    inside_ = true;
    calendar_ = 1;
    return true;
  }
  // Lines that end in CR alone are one line to a reader of LF.
  if (StartsInAnyCase(first, "BEGIN:VCALENDAR\r")) {
    *reason = "行の終わりがCRだけです（LFもCR LFもありません）";
  } else {
    *reason = LibicalReason(first.substr(0, CalendarReader::kMaxComponent));
  }
  return false;
}

bool CalendarReader::Next(Component* c) {
  c->text.clear();
  c->kind.clear();
  c->broken = c->too_large = false;
  int depth = 0;
  std::size_t kept = 0;  // lines
  int dropped_from = 0;  // the depth of a nested component left out; 0: none
  bool keep = true;      // whether the property being read is kept
  std::string_view content;
  bool too_long = false;
  while (NextLine(&content, &too_long)) {
    if (!inside_) {
      if (Blank(content)) continue;
      if (BeginsCalendar(content)) {
        inside_ = true;
        ++calendar_;
      } else if (lines_outside_++ == 0) {
        first_outside_ = reader_.line_number();
        text_outside_ = content.substr(0, kShownOutside);
      }
      continue;
    }
    if (depth == 0) {
      if (StartsInAnyCase(content, "END:VCALENDAR")) {
        inside_ = false;
        continue;
      }
      // Properties of the calendar itself are not components.
      if (!StartsInAnyCase(content, "BEGIN:")) continue;
      c->line = reader_.line_number();
      c->calendar = calendar_;
      for (char ch : content.substr(6, 64)) c->kind += ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch;
    } else if (StartsInAnyCase(content, "END:VCALENDAR")) {
      // The calendar ends inside a component.
      inside_ = false;
      c->broken = true;
      return true;
    }
    bool folded = !content.empty() && (content[0] == ' ' || content[0] == '\t');
    if (StartsInAnyCase(content, "BEGIN:")) {
      ++depth;
      // A component inside an event or a task (an alarm) has nothing a
      // record holds, nor one inside a zone's STANDARD or DAYLIGHT: libical
      // never reads them, however deep they go.
      if (depth > (c->kind == "VTIMEZONE" ? 2 : 1) && dropped_from == 0) dropped_from = depth;
    }
    if (!folded) keep = c->kind == "VTIMEZONE" || Wanted(content);
    if (dropped_from == 0 && keep && !c->too_large) {
      if (too_long || c->text.size() + content.size() + 2 > kMaxComponent || ++kept > kMaxLines) {
        c->too_large = true;
      } else {
        AppendText(c->text, content);
      }
    }
    if (StartsInAnyCase(content, "END:")) {
      if (depth == dropped_from) dropped_from = 0;
      if (--depth == 0) return true;
    }
  }
  // The input ended inside a component.
  c->broken = depth > 0;
  return depth > 0;
}

}  // namespace miravel::ical
