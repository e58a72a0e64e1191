#include "ical/import.h"

#include <libical/ical.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "convert/converters.h"
#include "convert/frame.h"
#include "convert/record_writer.h"
#include "ical/broken.h"
#include "ical/calendar.h"
#include "ical/calendar_module.h"
#include "ical/calendar_reader.h"
#include "ical/handles.h"
#include "ical/held_records.h"
#include "ical/occurrences.h"
#include "ical/text.h"
#include "ical/work.h"
#include "ical/zones.h"

namespace miravel {
namespace {

using ical::CalendarTime;
using ical::ComponentPtr;
using namespace ical::approximation;

// Why a component is not written, and the check report's word for it.
enum class Skip { kType, kNoStart, kYear, kBroken, kCancelled, kTooLarge, kLimit };
struct SkipReason {
  std::string_view text, word;
};
constexpr SkipReason kSkips[] = {
    {"データタイプに合わないもの", ""},  {"DTSTARTのないもの", "skipped"},     {"形式にない年のもの", "skipped"},
    {"壊れているもの", "broken"},          {"取り消されたもの", "cancelled"},     {"大きすぎるもの", "too large"},
    {"上限で読み切れなかったもの", "limit"},
};

// The bytes of a category that a record line too long for one read keeps.
constexpr std::size_t kCategoryShare = 40;
// The bytes of a skipped component's text that its report line keeps.
constexpr std::size_t kReportedText = 120;

// The 64-bit FNV-1a hash: each byte is XORed in before the multiplication, which wraps modulo
// 2^64. Empty input gives the starting value.
std::uint64_t Hash(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

// One instance of a recurring event: its UID and its start; never 0.
std::uint64_t InstanceKey(std::uint64_t uid, std::int64_t start) {
  // HeldRecords takes 0 to mean no recurring event, so a product of 0 becomes 1. The multiplier is
  // odd, so that happens only where uid and start have the same bits.
  std::uint64_t key = (uid ^ static_cast<std::uint64_t>(start)) * 0x9E3779B97F4A7C15ull;
  return key == 0 ? 1 : key;
}

// The priority table's row of a PRIORITY: 1 the first, 2 to 4 the
// second, 5 the third, 6 to 9 and none the last.
int PriorityRow(int priority) {
  // The export's priorities 1, 3 and 5 come back as rows 0, 1 and 2. A task without a PRIORITY is
  // passed in as 0 and gets row 3.
  if (priority == 1) return 0;
  if (priority >= 2 && priority <= 4) return 1;
  if (priority == 5) return 2;
  return 3;
}

// A yearly rule that a format's anniversary holds: every year on its day.
bool PlainYearly(const icalrecurrencetype& r) {
  // In libical an array that starts with ICAL_RECURRENCE_ARRAY_MAX is empty, and a count of 0
  // means no COUNT. BYMONTH and BYMONTHDAY are not looked at, so
  // FREQ=YEARLY;BYMONTH=5;BYMONTHDAY=3 is plain, while INTERVAL=2 is not.
  return r.count == 0 && icaltime_is_null_time(r.until) && r.interval <= 1 &&
         r.by_day[0] == ICAL_RECURRENCE_ARRAY_MAX && r.by_year_day[0] == ICAL_RECURRENCE_ARRAY_MAX &&
         r.by_week_no[0] == ICAL_RECURRENCE_ARRAY_MAX && r.by_set_pos[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

// The start of a UTF-8 text, cut at a character.
std::string_view StartOf(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
  return text.substr(0, bytes);
}

// The SUMMARY of a component's lines that libical is not asked to read.
std::string_view SummaryLine(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find("\r\n", at);
    std::string_view line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (line.size() > 8 && (line.substr(0, 8) == "SUMMARY:" || line.substr(0, 8) == "summary:")) return line.substr(8);
    if (end == std::string_view::npos) break;
    at = end + 2;
  }
  return {};
}

class Importer {
 public:
  Importer(const Format& format, const ConvertOptions& options)
      : format_(format), kind_(format.kind), component_(ical::ComponentName(format.kind)), options_(options), work_(options.interruption),
        zones_(options.calendar.time_zone, options.local_time, work_), records_(options.scratch) {
    CalendarDate today = options.run_date();
    CalendarWindow window = WindowOf(options.calendar, today);
    from_ = {window.from.year, window.from.month, window.from.day};
    to_ = {window.to.year, window.to.month, window.to.day};
    context_.pi3000 = options.pi3000;
    context_.run_date = FromCalendar(today);
  }

  void Take(const ical::CalendarReader::Component& read, std::uint64_t bytes_read) {
    work_.Read(bytes_read);
    if (read.calendar != calendar_) {
      // A TZID names a VTIMEZONE of its own calendar.
      zones_.EndCalendar();
      calendar_ = read.calendar;
    }
    zones_.TakeCut();  // what a component before this one asked of the zones
    const std::uint64_t line = read.line;
    // A kind that cannot fit is not parsed at all.
    bool fits = read.kind == "VTIMEZONE" || read.kind == component_;
    if (!fits) return Skipped(Skip::kType, line, {});
    if (read.too_large) return Skipped(Skip::kTooLarge, line, SummaryLine(read.text));
    ComponentPtr c(icalparser_parse_string(read.text.c_str()));
    icalcomponent_kind kind = c ? icalcomponent_isa(c.get()) : ICAL_NO_COMPONENT;
    if (kind == ICAL_VTIMEZONE_COMPONENT) {
      if (!zones_.Add(c.get())) Skipped(Skip::kLimit, line, {});
    } else if (read.broken || c == nullptr) {
      Skipped(Skip::kBroken, line, Summary(c.get()));
    } else if (std::optional<ical::Broken> broken = ical::BrokenTimes(c.get())) {
      Skipped(Skip::kBroken, line, Summary(c.get()), *broken);
    } else if (kind == ICAL_VEVENT_COMPONENT) {
      Event(c.get(), line);
    } else if (kind == ICAL_VTODO_COMPONENT) {
      Task(c.get(), line);
    } else {
      Skipped(Skip::kType, line, {});
    }
  }

  // Lines outside every calendar: how many, the first's line and text.
  void Outside(std::uint64_t lines, std::uint64_t first, std::string_view text);

  // The target zone names no rules that can be had.
  bool lacks_zone() const { return zones_.lacks_target(); }
  // What stopped the import in the middle of what it took (an
  // interruption, a report or the scratch file that failed), after which
  // nothing more is held or told; ok while nothing has.
  const Status& status() const { return work_.status(); }

  // Writes what was read; a report that fails, a failure of either file
  // or an interruption ends it in its status.
  Status Finish(OutputFile* output, const RunStop& stop, std::int64_t& record_count);

 private:
  // What every record of one component shares.
  struct Common {
    bool secret = false;
    ical::Field text, category;
    std::uint64_t uid = 0;
    std::uint64_t line = 0;
    // Bits that hold for all records of the component. Event and Task add to them after CommonOf,
    // and Add joins them with the bits of the single record.
    unsigned approximations = 0;
  };

  Common CommonOf(icalcomponent* c, std::uint64_t line) const;
  void Event(icalcomponent* c, std::uint64_t line);
  void Entry(const Common& common, const CalendarTime& start, std::int64_t length, bool all_day,
             std::uint64_t instance);
  void Task(icalcomponent* c, std::uint64_t line);
  void Add(const Common& common, Item item, unsigned approximations, std::int64_t when, std::uint64_t instance);
  void Skipped(Skip why, std::uint64_t line, std::string_view summary, const ical::Broken& broken = {});
  static std::string_view Summary(icalcomponent* c) {
    const char* summary = c == nullptr ? nullptr : icalcomponent_get_summary(c);
    return summary == nullptr ? std::string_view() : summary;
  }

  // A property's value as a calendar time; none where it is missing.
  std::optional<CalendarTime> TimeOf(icalcomponent* c, icalproperty_kind kind, unsigned* approximations);

  const Format& format_;
  const Item::Kind kind_;
  const std::string_view component_;  // the one its items are read from
  const ConvertOptions& options_;
  ical::Work work_;
  ical::Zones zones_;
  RecordContext context_;
  Date from_{}, to_{};
  ical::HeldRecords records_;
  int calendar_ = 0;
  std::uint64_t skipped_[std::size(kSkips)] = {};
  std::string outside_;
};

std::optional<CalendarTime> Importer::TimeOf(icalcomponent* c, icalproperty_kind kind, unsigned* approximations) {
  icalproperty* p = icalcomponent_get_first_property(c, kind);
  if (p == nullptr) return std::nullopt;
  icalvalue* value = icalproperty_get_value(p);
  if (value == nullptr) return std::nullopt;
  icaltimetype t = icalvalue_get_datetime(value);
  if (icaltime_is_null_time(t)) return std::nullopt;
  bool unknown = false;
  ical::ZoneRules* zone = zones_.ZoneOf(p, &unknown);
  if (unknown) *approximations |= kZone;
  return zones_.TimeOf(t, zone);
}

Importer::Common Importer::CommonOf(icalcomponent* c, std::uint64_t line) const {
  Common common;
  common.line = line;
  icalproperty* klass = icalcomponent_get_first_property(c, ICAL_CLASS_PROPERTY);
  if (klass != nullptr) {
    icalproperty_class value = icalproperty_get_class(klass);
    common.secret = value == ICAL_CLASS_PRIVATE || value == ICAL_CLASS_CONFIDENTIAL;
  }
  common.text = ical::CsvField(Summary(c));
  // A format without a category has no place for one, as for a
  // description or a location.
  std::string categories;
  for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_CATEGORIES_PROPERTY);
       p != nullptr && format_.category; p = icalcomponent_get_next_property(c, ICAL_CATEGORIES_PROPERTY)) {
    const char* value = icalproperty_get_categories(p);
    if (value == nullptr || *value == '\0') continue;
    categories += (categories.empty() ? "" : "，") + std::string(value);
  }
  if (!categories.empty()) common.category = ical::CsvField(categories);
  const char* uid = icalcomponent_get_uid(c);
  common.uid = Hash(uid == nullptr ? "" : uid);
  if (common.text.unmapped || common.category.unmapped) common.approximations |= kUnmapped;
  if (common.text.replaced || common.category.replaced) common.approximations |= kReplaced;
  return common;
}

void Importer::Event(icalcomponent* c, std::uint64_t line) {
  if (kind_ == Item::Kind::kTask) return Skipped(Skip::kType, line, {});
  Common common = CommonOf(c, line);
  std::optional<CalendarTime> start = TimeOf(c, ICAL_DTSTART_PROPERTY, &common.approximations);
  if (!start) return Skipped(Skip::kNoStart, line, Summary(c));
  bool all_day = start->kind == CalendarTime::Kind::kDate;
  std::optional<CalendarTime> end = TimeOf(c, ICAL_DTEND_PROPERTY, &common.approximations);
  std::int64_t length = all_day ? 86400 : 0;
  if (end) {
    length = end->seconds - start->seconds;
    if (length < 0) {
      icalproperty* p = icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY);
      icalproperty* s = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
      return Skipped(Skip::kBroken, line, Summary(c),
                     {"end", std::string("DTEND「") + icalproperty_get_value_as_string(p) + "」がDTSTART「" +
                                 icalproperty_get_value_as_string(s) + "」より前です"});
    }
  } else if (icalproperty* d = icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY)) {
    length = icaldurationtype_as_int(icalproperty_get_duration(d));
  }

  icalproperty* status = icalcomponent_get_first_property(c, ICAL_STATUS_PROPERTY);
  const bool cancelled = status != nullptr && icalproperty_get_status(status) == ICAL_STATUS_CANCELLED;
  icalproperty* rule = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY);
  bool recurring = rule != nullptr || icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY) != nullptr;
  bool yearly = rule != nullptr && icalproperty_get_rrule(rule).freq == ICAL_YEARLY_RECURRENCE;
  icalproperty* recurrence_id = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
  if (recurrence_id != nullptr) {
    // This instance stands in for the one the recurring event has there,
    // or takes it away.
    std::optional<CalendarTime> replaced = TimeOf(c, ICAL_RECURRENCEID_PROPERTY, &common.approximations);
    if (replaced && !records_.Override(InstanceKey(common.uid, replaced->seconds))) common.approximations |= kLimit;
  }
  if (cancelled) return Skipped(Skip::kCancelled, line, Summary(c));

  if (kind_ == Item::Kind::kAnniversary) {
    // A yearly all-day event; in Organizer 97, a single one too.
    bool single = !recurring && recurrence_id == nullptr && format_.once;
    if (!all_day || !(yearly || single)) return Skipped(Skip::kType, line, {});
    if (yearly && !PlainYearly(icalproperty_get_rrule(rule))) common.approximations |= kRepeat;
    Item item;
    item.kind = Item::Kind::kAnniversary;
    item.day = ical::DateTimeOfSeconds(start->seconds).date;
    item.yearly = yearly;
    if (!format_.HoldsYear(item.day.year)) return Skipped(Skip::kYear, line, Summary(c));
    return Add(common, item, 0, start->seconds, 0);
  }
  if (all_day && yearly) return Skipped(Skip::kType, line, {});
  if (recurrence_id != nullptr) {
    Date day = zones_.Local(*start).date;
    if (day < from_ || to_ < day) return;
  }
  if (!recurring) {
    if (zones_.TakeCut()) common.approximations |= kLimit;
    return Entry(common, *start, length, all_day, 0);
  }
  icalproperty* dtstart = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
  bool unknown = false;
  ical::ZoneRules* zone = zones_.ZoneOf(dtstart, &unknown);
  ical::Occurrences entries =
      ical::Expand(c, icalproperty_get_dtstart(dtstart), zone, zones_, work_, from_, to_);
  if (entries.unreadable) return Skipped(Skip::kBroken, line, Summary(c), {"rule", "RRULEが読めません"});
  std::size_t taken = 0;
  while (taken < entries.starts.size() && work_.Take(ical::Work::kPerEntry)) ++taken;
  if (taken < entries.starts.size() || zones_.TakeCut()) entries.limited = true;
  if (entries.limited) common.approximations |= kLimit;
  if (taken == 0 && entries.limited) return Skipped(Skip::kLimit, line, Summary(c));
  for (std::size_t i = 0; i < taken; ++i) {
    const CalendarTime& s = entries.starts[i];
    Entry(common, s, length, all_day, InstanceKey(common.uid, s.seconds));
  }
}

void Importer::Entry(const Common& common, const CalendarTime& start, std::int64_t length, bool all_day,
                     std::uint64_t instance) {
  Item item;
  unsigned approximations = 0;
  DateTime from = zones_.Local(start);
  CalendarTime finish = start;
  finish.seconds += length;
  DateTime to = zones_.Local(finish);
  const bool one_date = !format_.end_date;
  if (all_day) {
    // Whole days as the format keeps them, which its export takes for
    // all-day again: to its time of the last day (a format of one date
    // keeps only the first), or to the midnight after it.
    if (std::optional<DayTime> until = format_.whole_days_until) {
      Date last = one_date ? from.date : DateOfDay(std::max(DayNumber(from.date), DayNumber(to.date) - 1));
      to = DateTime{last, until->hour, until->minute, until->second};
    } else {
      to = DateTime{to.date, 0, 0, 0};
    }
    if (one_date && length > 86400) approximations |= kCut;
  } else if (one_date && to.date != from.date) {
    // The next day, earlier than the start, is the overnight rule's; a
    // longer entry ends where its first day does.
    bool overnight = DayNumber(to.date) == DayNumber(from.date) + 1 &&
                     std::tie(to.hour, to.minute, to.second) < std::tie(from.hour, from.minute, from.second);
    if (!overnight) {
      to = from.hour + from.minute + from.second > 0 ? DateTime{DateOfDay(DayNumber(from.date) + 1), 0, 0, 0}
                                                      : DateTime{from.date, 23, 59, 59};
      approximations |= kCut;
    }
  }
  if (!format_.seconds && (from.second != 0 || to.second != 0)) approximations |= kSeconds;
  if (!format_.HoldsYear(from.date.year) || !format_.HoldsYear(to.date.year)) {
    ++skipped_[static_cast<int>(Skip::kYear)];
    return;
  }
  item.start = from;
  if (to > from) item.end = to;
  Add(common, item, approximations, ical::SecondsOf(from), instance);
}

void Importer::Task(icalcomponent* c, std::uint64_t line) {
  if (kind_ != Item::Kind::kTask) return Skipped(Skip::kType, line, {});
  Common common = CommonOf(c, line);
  auto day = [&](icalproperty_kind kind) -> std::optional<Date> {
    std::optional<CalendarTime> t = TimeOf(c, kind, &common.approximations);
    if (!t) return std::nullopt;
    return zones_.Local(*t).date;
  };
  Item item;
  item.kind = Item::Kind::kTask;
  item.written = day(ICAL_DTSTART_PROPERTY);
  item.due = day(ICAL_DUE_PROPERTY);
  item.dealt = day(ICAL_COMPLETED_PROPERTY);
  if (zones_.TakeCut()) common.approximations |= kLimit;
  icalproperty* status = icalcomponent_get_first_property(c, ICAL_STATUS_PROPERTY);
  item.done = item.dealt.has_value() || (status != nullptr && icalproperty_get_status(status) == ICAL_STATUS_COMPLETED);
  icalproperty* priority = icalcomponent_get_first_property(c, ICAL_PRIORITY_PROPERTY);
  item.priority_row = PriorityRow(priority == nullptr ? 0 : icalproperty_get_priority(priority));
  if (icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY) != nullptr) common.approximations |= kRepeat;
  for (const std::optional<Date>& d : {item.written, item.due, item.dealt}) {
    if (d && !format_.HoldsYear(d->year)) return Skipped(Skip::kYear, line, Summary(c));
  }
  std::optional<Date> first = item.written ? item.written : item.due ? item.due : item.dealt;
  Add(common, item, 0, first ? ical::SecondsOf({*first, 0, 0, 0}) : INT64_MAX, 0);
}

void Importer::Add(const Common& common, Item item, unsigned approximations, std::int64_t when,
                   std::uint64_t instance) {
  approximations |= common.approximations;
  item.secret = common.secret;
  std::string text = common.text.text, category = common.category.text;
  std::string line;
  auto build = [&] {
    item.text = text;
    item.category = category;
    line.clear();
    AppendRecord(format_, item, context_, line);
  };
  build();
  // Cut to what one read of the link software takes: a long category to
  // a share of its own first, then the text.
  if (line.size() > kRecordLineLimit) {
    approximations |= kLong;
    if (ical::CutField(category, kCategoryShare)) build();
  }
  if (line.size() > kRecordLineLimit) {
    std::size_t over = line.size() - kRecordLineLimit, inside = text.size() - 2;
    ical::CutField(text, inside > over ? inside - over : 0);
    build();
  }
  if (!records_.Add(when, instance, line, common.line, approximations)) work_.Stop(records_.status());
}

// A skipped component is told at once, with the start of its text.
void Importer::Skipped(Skip why, std::uint64_t line, std::string_view summary, const ical::Broken& broken) {
  ++skipped_[static_cast<int>(why)];
  if (why == Skip::kType || !options_.report || work_.stopped()) return;
  std::string text = ical::CsvField(StartOf(summary, kReportedText)).text;
  std::string_view word = broken.word.empty() ? kSkips[static_cast<int>(why)].word : std::string_view(broken.word);
  if (Status s = options_.report({line, 0, -1, -1, text, word, broken.text, true}); !s.ok()) work_.Stop(std::move(s));
}

void Importer::Outside(std::uint64_t lines, std::uint64_t first, std::string_view text) {
  if (lines == 0) return;
  outside_ = "VCALENDARの外にある" + std::to_string(lines) + "行（" + std::to_string(first) + "行目から）は読んでいません。";
  if (options_.report) {
    std::string shown = ical::CsvField(StartOf(text, kReportedText)).text;
    if (Status s = options_.report({first, 0, -1, -1, shown, "outside", outside_, true}); !s.ok()) {
      work_.Stop(std::move(s));
    }
  }
}

Status Importer::Finish(OutputFile* output, const RunStop& stop, std::int64_t& record_count) {
  std::string remark;
  if (Status s = records_.WriteSorted(output, options_, stop, &remark, record_count); !s.ok()) return s;
  std::uint64_t skipped = 0;
  std::string skips;
  for (std::size_t i = 0; i < std::size(kSkips); ++i) {
    if (skipped_[i] == 0) continue;
    skipped += skipped_[i];
    skips += (skips.empty() ? "" : "、") + std::string(kSkips[i].text) + std::to_string(skipped_[i]) + "件";
  }
  if (skipped > 0) remark = std::to_string(skipped) + "件の要素を飛ばしました（" + skips + "）。" + remark;
  remark += outside_;
  if (options_.remark && !remark.empty()) options_.remark(remark);
  return {};
}

}  // namespace

ConvertEnd ical::Import(const Converter& converter, InputFile& input, OutputFile* output,
                        const ConvertOptions& options, std::int64_t& record_count) {
  const Format& format = OwnFormat(*converter.output);
  const RunStop stop(options.interruption, input, output);
  auto stopped = [&] { return ConvertEnd{ConvertResult::kConverted, stop.status()}; };
  // Both files closed, the output first, only where nothing has failed.
  auto finish = [&](ConvertResult result) {
    if (stop.files_failed()) return stopped();
    if (output != nullptr) output->Close();
    if (stop.files_failed()) return stopped();
    input.Close();
    if (stop.files_failed()) return stopped();
    return ConvertEnd{result, {}};
  };
  Importer importer(format, options);
  // The options' words are checked before; a zone they let through whose
  // rules cannot be had stops the run before it starts.
  if (importer.lacks_zone()) {
    return {ConvertResult::kConverted, Status::Unexpected("no time zone " + options.calendar.time_zone)};
  }
  if (stop.files_failed()) return stopped();
  ical::CalendarReader reader(input, options.interruption);
  std::string reason;
  if (!reader.ReadHead(&reason)) {
    if (stop.files_failed()) return stopped();
    if (options.stopped) options.stopped({1, 0, -1, -1, {}, "header", reason, false});
    return finish(ConvertResult::kHeaderMismatch);
  }
  record_count = 0;
  if (output != nullptr) {
    for (std::size_t i = 0; i < format.header_count; ++i) output->WriteLine(format.header[i]);
  }
  ical::CalendarReader::Component component;
  std::uint64_t told = 0;
  while (reader.Next(&component)) {
    if (stop()) return stopped();
    importer.Take(component, reader.bytes_read());
    if (!importer.status().ok()) return {ConvertResult::kConverted, importer.status()};
    if (options.progress && reader.bytes_read() != told) {
      told = reader.bytes_read();
      options.progress({0, told, input.size()});
    }
  }
  if (stop.files_failed()) return stopped();
  importer.Outside(reader.lines_outside(), reader.first_outside(), reader.text_outside());
  if (!importer.status().ok()) return {ConvertResult::kConverted, importer.status()};
  if (Status s = importer.Finish(output, stop, record_count); !s.ok()) return {ConvertResult::kConverted, s};
  return finish(ConvertResult::kConverted);
}

}  // namespace miravel
