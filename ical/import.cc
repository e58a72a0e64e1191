#include "ical/import.h"

#include <libical/ical.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "convert/frame.h"
#include "convert/record_writer.h"
#include "ical/calendar.h"
#include "ical/calendar_module.h"
#include "ical/calendar_reader.h"
#include "ical/handles.h"
#include "ical/held_records.h"
#include "ical/occurrences.h"
#include "ical/text.h"
#include "ical/zones.h"

namespace miravel {
namespace {

using ical::CalendarTime;
using ical::ComponentPtr;
using namespace ical::approximation;

// Why a component is not written.
enum class Skip { kType, kNoStart, kYear, kBroken };
constexpr std::string_view kSkips[] = {"データタイプに合わないもの", "DTSTARTのないもの",
                                       "形式にない年のもの", "壊れているもの"};

// The bytes of a category that a record line too long for one read keeps.
constexpr std::size_t kCategoryShare = 40;

std::uint64_t Hash(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

// One instance of a recurring event: its UID and its start; never 0.
std::uint64_t InstanceKey(std::uint64_t uid, std::int64_t start) {
  std::uint64_t key = (uid ^ static_cast<std::uint64_t>(start)) * 0x9E3779B97F4A7C15ull;
  return key == 0 ? 1 : key;
}

// The priority table's row of a PRIORITY: 1 the first, 2 to 4 the
// second, 5 the third, 6 to 9 and none the last.
int PriorityRow(int priority) {
  if (priority == 1) return 0;
  if (priority >= 2 && priority <= 4) return 1;
  if (priority == 5) return 2;
  return 3;
}

// A yearly rule that a format's anniversary holds: every year on its day.
bool PlainYearly(const icalrecurrencetype& r) {
  return r.count == 0 && icaltime_is_null_time(r.until) && r.interval <= 1 &&
         r.by_day[0] == ICAL_RECURRENCE_ARRAY_MAX && r.by_year_day[0] == ICAL_RECURRENCE_ARRAY_MAX &&
         r.by_week_no[0] == ICAL_RECURRENCE_ARRAY_MAX && r.by_set_pos[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

Date Shifted(const CalendarDate& d, int years) {
  // 29 February of a year that lacks it is the 28th.
  return {d.year + years, d.month, d.month == 2 && d.day == 29 ? 28 : d.day};
}

class Importer {
 public:
  Importer(const Format& format, const ConvertOptions& options)
      : format_(format), kind_(KindOf(format)), options_(options), zones_(options.calendar.time_zone, options.local_time) {
    CalendarDate today = options.run_date();
    run_date_ = {today.year, today.month, today.day};
    from_ = options.calendar.from ? Date{options.calendar.from->year, options.calendar.from->month,
                                         options.calendar.from->day}
                                  : Shifted(today, -1);
    to_ = options.calendar.to ? Date{options.calendar.to->year, options.calendar.to->month, options.calendar.to->day}
                              : Shifted(today, 2);
  }

  void Take(const ical::CalendarReader::Component& read) {
    const std::uint64_t line = read.line;
    // A kind that cannot fit is not parsed at all.
    bool fits = read.kind == "VTIMEZONE" || read.kind == (kind_ == Item::Kind::kTask ? "VTODO" : "VEVENT");
    if (!fits) return Skipped(Skip::kType, line, nullptr);
    ComponentPtr c(icalparser_parse_string(read.text.c_str()));
    icalcomponent_kind kind = c ? icalcomponent_isa(c.get()) : ICAL_NO_COMPONENT;
    if (kind == ICAL_VTIMEZONE_COMPONENT) {
      zones_.Add(read.text);
    } else if (read.broken || c == nullptr) {
      Skipped(Skip::kBroken, line, c.get());
    } else if (kind == ICAL_VEVENT_COMPONENT) {
      Event(c.get(), line);
    } else if (kind == ICAL_VTODO_COMPONENT) {
      Task(c.get(), line);
    } else {
      Skipped(Skip::kType, line, c.get());
    }
  }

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
    unsigned approximations = 0;
  };

  Common CommonOf(icalcomponent* c, std::uint64_t line) const;
  void Event(icalcomponent* c, std::uint64_t line);
  void Entry(const Common& common, const CalendarTime& start, std::int64_t length, bool all_day,
             std::uint64_t instance);
  void Task(icalcomponent* c, std::uint64_t line);
  void Add(const Common& common, Item item, unsigned approximations, std::int64_t when, std::uint64_t instance);
  void Skipped(Skip why, std::uint64_t line, icalcomponent* c);

  // A property's value as a calendar time; none where it is missing.
  std::optional<CalendarTime> TimeOf(icalcomponent* c, icalproperty_kind kind, unsigned* approximations) const;

  const Format& format_;
  const Item::Kind kind_;
  const ConvertOptions& options_;
  ical::Zones zones_;
  Date run_date_{}, from_{}, to_{};
  ical::HeldRecords records_;
  std::uint64_t skipped_[std::size(kSkips)] = {};
  std::vector<std::pair<std::uint64_t, std::string>> skip_reports_;
};

std::optional<CalendarTime> Importer::TimeOf(icalcomponent* c, icalproperty_kind kind,
                                             unsigned* approximations) const {
  icalproperty* p = icalcomponent_get_first_property(c, kind);
  if (p == nullptr) return std::nullopt;
  icalvalue* value = icalproperty_get_value(p);
  if (value == nullptr) return std::nullopt;
  icaltimetype t = icalvalue_get_datetime(value);
  if (icaltime_is_null_time(t)) return std::nullopt;
  bool unknown = false;
  icaltimezone* zone = zones_.ZoneOf(p, &unknown);
  if (unknown) *approximations |= kZone;
  return ical::Zones::TimeOf(t, zone, unknown);
}

Importer::Common Importer::CommonOf(icalcomponent* c, std::uint64_t line) const {
  Common common;
  common.line = line;
  icalproperty* klass = icalcomponent_get_first_property(c, ICAL_CLASS_PROPERTY);
  if (klass != nullptr) {
    icalproperty_class value = icalproperty_get_class(klass);
    common.secret = value == ICAL_CLASS_PRIVATE || value == ICAL_CLASS_CONFIDENTIAL;
  }
  const char* summary = icalcomponent_get_summary(c);
  common.text = ical::CsvField(summary == nullptr ? "" : summary);
  // A format without a category has no place for one, as for a
  // description or a location.
  std::string categories;
  for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_CATEGORIES_PROPERTY);
       p != nullptr && HoldsCategory(format_); p = icalcomponent_get_next_property(c, ICAL_CATEGORIES_PROPERTY)) {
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
  if (kind_ == Item::Kind::kTask) return Skipped(Skip::kType, line, c);
  Common common = CommonOf(c, line);
  std::optional<CalendarTime> start = TimeOf(c, ICAL_DTSTART_PROPERTY, &common.approximations);
  if (!start) return Skipped(Skip::kNoStart, line, c);
  bool all_day = start->kind == CalendarTime::Kind::kDate;
  std::optional<CalendarTime> end = TimeOf(c, ICAL_DTEND_PROPERTY, &common.approximations);
  std::int64_t length = all_day ? 86400 : 0;
  if (end) {
    length = end->seconds - start->seconds;
  } else if (icalproperty* d = icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY)) {
    length = icaldurationtype_as_int(icalproperty_get_duration(d));
  }
  length = std::max<std::int64_t>(length, 0);

  icalproperty* rule = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY);
  bool recurring = rule != nullptr || icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY) != nullptr;
  bool yearly = rule != nullptr && icalproperty_get_rrule(rule).freq == ICAL_YEARLY_RECURRENCE;
  icalproperty* recurrence_id = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);

  if (kind_ == Item::Kind::kAnniversary) {
    // A yearly all-day event; in Organizer 97, a single one too.
    bool single = !recurring && recurrence_id == nullptr && SameFormat(format_, kOrganizerAnniversaryFormat);
    if (!all_day || !(yearly || single)) return Skipped(Skip::kType, line, c);
    if (yearly && !PlainYearly(icalproperty_get_rrule(rule))) common.approximations |= kRepeat;
    Item item;
    item.kind = Item::Kind::kAnniversary;
    item.day = ical::DateTimeOfSeconds(start->seconds).date;
    item.yearly = yearly;
    if (!HoldsYear(format_, item.day.year)) return Skipped(Skip::kYear, line, c);
    return Add(common, item, 0, start->seconds, 0);
  }
  if (all_day && yearly) return Skipped(Skip::kType, line, c);
  if (recurrence_id != nullptr) {
    // This instance stands in for the one the recurring event has there.
    std::optional<CalendarTime> replaced = TimeOf(c, ICAL_RECURRENCEID_PROPERTY, &common.approximations);
    if (replaced) records_.Override(InstanceKey(common.uid, replaced->seconds));
    Date day = zones_.Local(*start).date;
    if (day < from_ || to_ < day) return;
  }
  if (!recurring) return Entry(common, *start, length, all_day, 0);
  icalproperty* dtstart = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
  bool unknown = false;
  icaltimezone* zone = zones_.ZoneOf(dtstart, &unknown);
  ical::Occurrences entries = ical::Expand(c, icalproperty_get_dtstart(dtstart), zone, zones_, from_, to_);
  if (entries.limited) common.approximations |= kLimit;
  for (const CalendarTime& s : entries.starts) Entry(common, s, length, all_day, InstanceKey(common.uid, s.seconds));
}

void Importer::Entry(const Common& common, const CalendarTime& start, std::int64_t length, bool all_day,
                     std::uint64_t instance) {
  Item item;
  unsigned approximations = 0;
  DateTime from = zones_.Local(start);
  CalendarTime finish = start;
  finish.seconds += length;
  DateTime to = zones_.Local(finish);
  const bool one_date = !HoldsEndDate(format_);
  if (all_day) {
    // Whole days as the format keeps them, which its export takes for
    // all-day again: on the Zaurus until the last second of the first day,
    // in ZDTRAN until 2359 of the last, in Organizer 97 until the midnight
    // after it.
    if (one_date) {
      to = DateTime{from.date, 23, 59, 59};
    } else if (SameFormat(format_, kZdtranScheduleFormat)) {
      to = DateTime{DateOfDay(std::max(DayNumber(from.date), DayNumber(to.date) - 1)), 23, 59, 0};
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
  if (SameFormat(format_, kZdtranScheduleFormat) && (from.second != 0 || to.second != 0)) approximations |= kSeconds;
  if (!HoldsYear(format_, from.date.year) || !HoldsYear(format_, to.date.year)) {
    ++skipped_[static_cast<int>(Skip::kYear)];
    return;
  }
  item.start = from;
  if (to > from) item.end = to;
  Add(common, item, approximations, ical::SecondsOf(from), instance);
}

void Importer::Task(icalcomponent* c, std::uint64_t line) {
  if (kind_ != Item::Kind::kTask) return Skipped(Skip::kType, line, c);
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
  icalproperty* status = icalcomponent_get_first_property(c, ICAL_STATUS_PROPERTY);
  item.done = item.dealt.has_value() || (status != nullptr && icalproperty_get_status(status) == ICAL_STATUS_COMPLETED);
  icalproperty* priority = icalcomponent_get_first_property(c, ICAL_PRIORITY_PROPERTY);
  item.priority_row = PriorityRow(priority == nullptr ? 0 : icalproperty_get_priority(priority));
  if (icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY) != nullptr) common.approximations |= kRepeat;
  for (const std::optional<Date>& d : {item.written, item.due, item.dealt}) {
    if (d && !HoldsYear(format_, d->year)) return Skipped(Skip::kYear, line, c);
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
    AppendRecord(format_, item, options_.pi3000, run_date_, line);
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
  records_.Add(when, instance, line, common.line, approximations);
}

void Importer::Skipped(Skip why, std::uint64_t line, icalcomponent* c) {
  ++skipped_[static_cast<int>(why)];
  if (why == Skip::kType || !options_.report) return;
  const char* summary = c == nullptr ? nullptr : icalcomponent_get_summary(c);
  skip_reports_.push_back({line, ical::CsvField(summary == nullptr ? "" : summary).text});
}

Status Importer::Finish(OutputFile* output, const RunStop& stop, std::int64_t& record_count) {
  std::string remark;
  if (Status s = records_.WriteSorted(output, options_, stop, &remark, record_count); !s.ok()) return s;
  for (const auto& [line, text] : skip_reports_) {
    if (!options_.report) break;
    if (Status s = options_.report({line, 0, -1, -1, text, "skipped", "", true}); !s.ok()) return s;
  }
  std::uint64_t skipped = 0;
  std::string skips;
  for (std::size_t i = 0; i < std::size(kSkips); ++i) {
    if (skipped_[i] == 0) continue;
    skipped += skipped_[i];
    skips += (skips.empty() ? "" : "、") + std::string(kSkips[i]) + std::to_string(skipped_[i]) + "件";
  }
  if (skipped > 0) remark = std::to_string(skipped) + "件の要素を飛ばしました（" + skips + "）。" + remark;
  if (options_.remark && !remark.empty()) options_.remark(remark);
  return {};
}

}  // namespace

ConvertEnd ical::Import(const Converter& converter, InputFile& input, OutputFile* output,
                        const ConvertOptions& options, std::int64_t& record_count) {
  const Format& format = *converter.output;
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
  // The options' words are checked before; a zone they let through that
  // libical lacks stops the run before it starts.
  if (!options.calendar.time_zone.empty() && ical::BuiltinZone(options.calendar.time_zone) == nullptr) {
    return {ConvertResult::kConverted, Status::Unexpected("no time zone " + options.calendar.time_zone)};
  }
  Importer importer(format, options);
  if (stop.files_failed()) return stopped();
  ical::CalendarReader reader(input);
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
    importer.Take(component);
    if (options.progress && reader.bytes_read() != told) {
      told = reader.bytes_read();
      options.progress({0, told, input.size()});
    }
  }
  if (stop.files_failed()) return stopped();
  if (Status s = importer.Finish(output, stop, record_count); !s.ok()) return {ConvertResult::kConverted, s};
  return finish(ConvertResult::kConverted);
}

}  // namespace miravel
