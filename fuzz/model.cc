/*
 * Draws an entry from the fuzzer's bytes and writes it as a record line, by a table with one row
 * per format key. Generate shapes the entry to a pair of formats, Render gives the input's line,
 * and Carried followed by Render the line to expect of the conversion. All three find their row
 * through ModelOf, so a row's flags must agree with its render function. Nothing is kept between
 * calls.
 */
#include "fuzz/model.h"

#include <cstdio>
#include <cstdlib>

namespace miravel::fuzz {
namespace {

// Shift-JIS of the priority words and of 終了, escaped so that this model
// owes nothing to the code it checks.
const char* const kZaurusPriority[] = {"\"\x8B\xD9\x8B\x7D\"", "\"\x82\x60\"", "\"\x82\x61\"",
                                       "\"\x82\x62\""};
// Row for row the same priorities as kZaurusPriority: Entry::priority indexes both, so a row moved
// in one must move in the other.
const char* const kOrganizerPriority[] = {
    "\"\x97\x44\x90\xE6\x8F\x87\x88\xCA 1\"", "\"\x97\x44\x90\xE6\x8F\x87\x88\xCA 2\"",
    "\"\x97\x44\x90\xE6\x8F\x87\x88\xCA 3\"", "\"\x82\xC8\x82\xB5\""};
const char kDone[] = "\"\x8F\x49\x97\xB9\"";
const char kNoDate[] = "\"0002-02-02 02:02:02.000000000\"";

// Takes three values whatever the pattern uses: snprintf ignores the surplus, so callers fill up
// with 0. The longest pattern here gives 20 characters; anything past 31 would be cut silently.
std::string Printf(const char* pattern, int a, int b, int c) {
  char out[32];
  std::snprintf(out, sizeof out, pattern, a, b, c);
  return out;
}

std::string Stamp(const DateTime& t) {
  return "\"" + Printf("%04d-%02d-%02d", t.year, t.month, t.day) +
         Printf(" %02d:%02d:%02d.000000000\"", t.hour, t.minute, t.second);
}
std::string ZaurusDate(const DateTime& t) { return Printf("%02d/%02d/%02d", t.year % 100, t.month, t.day); }
std::string ZaurusTime(const DateTime& t) { return Printf("%02d:%02d:%02d", t.hour, t.minute, t.second); }
std::string ZdtranTime(const DateTime& t) {
  return "\"" + Printf("%04d%02d%02d", t.year, t.month, t.day) +
         Printf("%02d%02d", t.hour, t.minute, 0) + "  \"";
}
std::string Flag(bool secret) { return secret ? "1" : "0"; }
std::string Mark(bool on, char mark) { return on ? std::string("\"") + mark + "\"" : "\" \""; }
std::string OptionalZaurusDate(const std::optional<DateTime>& t) { return t ? ZaurusDate(*t) : ""; }
std::string OptionalStamp(const std::optional<DateTime>& t) { return t ? Stamp(*t) : kNoDate; }

// Years 1969 to 2068: their century follows from their last two digits.
DateTime Moment(Bytes& b, bool with_time) {
  // Days stop at 28 so that the day exists in every month. The braces evaluate from left to right,
  // so year, month and day take their bytes in that order.
  DateTime t{1969 + b.Range(0, 99), b.Range(1, 12), b.Range(1, 28), 0, 0, 0};
  if (with_time) {
    t.hour = b.Range(0, 23);
    t.minute = b.Range(0, 59);
    t.second = b.Range(0, 59);
  }
  return t;
}

std::optional<DateTime> MaybeDate(Bytes& b) {
  if (b.Bit()) return std::nullopt;
  return Moment(b, false);
}

// Any bytes but the comma, the line end and the end-of-file byte.
std::string Text(Bytes& b) {
  std::string text = "\"";
  // n counts the bytes drawn, not those kept: a dropped byte is not replaced, so the text may
  // shrink to its two quotes alone. A quote among the bytes stays in as it is.
  for (int n = b.Range(0, 24); n > 0; --n) {
    char c = static_cast<char>(b.Next());
    if (c != ',' && c != '\n' && c != '\x1A') text += c;
  }
  return text + "\"";
}

std::string ZaurusSchedule(const Entry& e) {
  return Mark(e.secret, 'Y') + ",\" \"," + e.text + "," + ZaurusDate(e.start) + "," + ZaurusTime(e.start) +
         "," + ZaurusTime(e.end) + ",\"0\"";
}

std::string OrganizerSchedule(const Entry& e) {
  return Flag(e.secret) + ",\"\"," + Stamp(e.start) + "," + Stamp(e.end) + "," + e.text + ",\"\",\"\",0";
}

std::string ZdtranSchedule(const Entry& e) {
  return "\"D\"," + Mark(e.secret, '*') + "," + ZdtranTime(e.start) + "," + ZdtranTime(e.end) + ",,\" \"," +
         e.text;
}

std::string ZaurusAnniversary(const Entry& e) {
  return Mark(e.secret, 'Y') + "," + Printf("04/%02d/%02d", e.start.month, e.start.day, 0) + "," + e.text;
}

// Only month and day reach the line, under the fixed year 1900. That is no leap year, but Moment
// never draws 29 February.
std::string OrganizerAnniversary(const Entry& e) {
  DateTime day{1900, e.start.month, e.start.day, 0, 0, 0};
  return Flag(e.secret) + ",\"\"," + Stamp(day) + "," + e.text + ",\"\",\"\",1,";
}

std::string ZaurusActionList(const Entry& e) {
  return Mark(e.secret, 'Y') + "," + Mark(e.done, 'Y') + "," + kZaurusPriority[e.priority] + "," + e.text +
         "," + OptionalZaurusDate(e.dealt) + "," + OptionalZaurusDate(e.due) + "," +
         OptionalZaurusDate(e.written);
}

std::string OrganizerToDo(const Entry& e) {
  return Flag(e.secret) + ",\"\"," + OptionalStamp(e.written) + "," + OptionalStamp(e.due) + "," + e.text +
         ",\"\",\"\"," + kOrganizerPriority[e.priority] + "," + OptionalStamp(e.dealt) + "," +
         (e.done ? kDone : "");
}

// What the model knows of each format, by its key: the record it writes
// of an entry, and what the format cannot carry.
struct Modelled {
  std::string_view key;
  std::string (*render)(const Entry&);
  bool one_date;        // a schedule entry starts and ends on one date
  bool no_seconds;      // times are to the minute
  bool run_dated;       // an action-list item without 記入日 gets the run date
  bool pi3000_no_due;   // on a PI-3000, an action-list item has no 期限日
};

// clang-format off
const Modelled kModelled[] = {
    {"zaurus-schedule", ZaurusSchedule, true, false, false, false},
    {"organizer-schedule", OrganizerSchedule, false, false, false, false},
    {"zdtran-schedule", ZdtranSchedule, false, true, false, false},
    {"zaurus-anniversary", ZaurusAnniversary, false, false, false, false},
    {"organizer-anniversary", OrganizerAnniversary, false, false, false, false},
    {"zaurus-todo", ZaurusActionList, false, false, true, true},
    {"organizer-todo", OrganizerToDo, false, false, false, false},
};
// clang-format on

const Modelled& ModelOf(const Format& f) {
  for (const Modelled& m : kModelled) {
    if (m.key == f.key) return m;
  }
  FUZZ_CHECK(!"a format the model does not know");
  std::abort();
}

}  // namespace

bool ModelsEveryFormat(std::span<const Format* const> formats) {
  for (const Format* f : formats) {
    bool known = false;
    for (const Modelled& m : kModelled) known = known || m.key == f->key;
    if (!known) return false;
  }
  return true;
}

Entry Generate(Bytes& b, const Format& from, const Format& to) {
  const Modelled &in = ModelOf(from), &out = ModelOf(to);
  Entry e;
  e.secret = b.Bit();
  e.text = Text(b);
  e.start = Moment(b, true);
  e.end = Moment(b, true);
  // Either side is enough: an input with one date could not state a second, and an output could
  // not keep it. Only the date is aligned; the end's time may still come before the start's.
  if (in.one_date || out.one_date) {
    e.end.year = e.start.year, e.end.month = e.start.month, e.end.day = e.start.day;
  }
  // Only the input counts here. Seconds that the output alone lacks stay in the entry for Carried
  // to drop: 10:20:45 is rendered in full as input and expected as 10:20.
  if (in.no_seconds) e.start.second = e.end.second = 0;
  // Only Organizer 97 has an action-list item without a start date.
  e.written = in.run_dated ? Moment(b, false) : MaybeDate(b);
  e.due = MaybeDate(b);
  e.dealt = MaybeDate(b);
  e.priority = b.Range(0, 3);
  e.done = b.Bit();
  return e;
}

// Works on its own copy, so the caller can still render the input line from the entry it holds.
// one_date has no step here, as Generate has already put start and end on one date.
Entry Carried(Entry e, const Format& format, const Run& run) {
  const Modelled& m = ModelOf(format);
  if (m.no_seconds) e.start.second = e.end.second = 0;
  if (m.run_dated && !e.written) e.written = run.run_date;
  if (m.pi3000_no_due && run.pi3000) e.due.reset();
  return e;
}

std::string Render(const Entry& e, const Format& f) { return ModelOf(f).render(e); }

}  // namespace miravel::fuzz
