#include "tests/libical_export.h"

#include <libical/ical.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "convert/cp932.h"
#include "convert/frame.h"
#include "convert/item.h"
#include "ical/calendar.h"
#include "ical/calendar_export.h"
#include "ical/handles.h"
#include "ical/uids.h"
#include "miravel_version.h"

namespace miravel::testing {
namespace {

constexpr std::string_view kTail = "END:VCALENDAR\r\n";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
// The priorities of rows 1 to 3 of the priority table; row 4 has none.
constexpr int kPriorities[] = {1, 3, 5};

// The length of the UTF-8 sequence that begins with `lead`; what the
// decoder writes is always well formed.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

std::uint32_t CodePoint(std::string_view s) {
  auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i])); };
  switch (s.size()) {
    case 1: return b(0);
    case 2: return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    case 3: return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    default: return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
  }
}

bool Shown(std::uint32_t c) {
  if (c == '\t') return true;
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
  return c < 0xF8F0 || c > 0xF8F3;
}

// The UTF-8 of Shift-JIS text, every character no calendar shows (a
// control character but TAB, and the bytes that are no character, which
// the decoder makes U+0080 and U+F8F0 to U+F8F3) as U+FFFD.
std::string CalendarText(std::string_view sjis) {
  std::string utf8 = DecodeCp932(sjis);
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    std::size_t n = SequenceLength(static_cast<unsigned char>(utf8[at]));
    std::string_view c(utf8.data() + at, n);
    if (Shown(CodePoint(c))) {
      out += c;
    } else {
      out += kReplacement;
    }
    at += n;
  }
  return out;
}

// libical folds a line whose last 73 bytes have nowhere to break before
// its LF, which leaves the CR on the line and the LF alone on the next:
// mended into the line written whole, as the export writes it. A text
// holds no CR of its own, so nothing else reads so.
std::string Text(icalcomponent* c) {
  std::string out = ical::TextPtr(icalcomponent_as_ical_string_r(c)).get();
  for (std::size_t at; (at = out.find("\r\r\n \n")) != std::string::npos;) out.replace(at, 5, "\r\n");
  return out;
}

// Values are written from their text: libical writes no year past 3000
// from its own time type, but keeps any four-digit year it parses.
std::string DateText(const Date& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
  return text;
}

std::string DateTimeText(const DateTime& t, bool utc) {
  char text[24];
  std::snprintf(text, sizeof text, "%sT%02d%02d%02d%s", DateText(t.date).c_str(), t.hour, t.minute,
                t.second, utc ? "Z" : "");
  return text;
}

ical::PropertyPtr WithValue(icalproperty_kind kind, icalvalue_kind value_kind, const std::string& text) {
  ical::PropertyPtr p(icalproperty_new(kind));
  icalproperty_set_value(p.get(), icalvalue_new_from_string(value_kind, text.c_str()));
  return p;
}

ical::PropertyPtr AtDay(icalproperty_kind kind, const Date& d) {
  return WithValue(kind, ICAL_DATE_VALUE, DateText(d));
}

// The component takes the property over.
void Add(icalcomponent* c, ical::PropertyPtr p) { icalcomponent_add_property(c, p.release()); }
void Add(icalcomponent* c, icalproperty* made) { Add(c, ical::PropertyPtr(made)); }

struct ComponentInfo {
  std::string uid;
  std::string summary;   // UTF-8; written where empty too
  std::string category;  // UTF-8; none written where empty
  Date stamped;          // the run date, for DTSTAMP
};

class CalendarMaker {
 public:
  // Times in `zone`, or floating ones where null.
  explicit CalendarMaker(icaltimezone* zone) : zone_(zone) {}

  // BEGIN:VCALENDAR, the calendar's properties and the zone's VTIMEZONE.
  std::string Head() const;
  // A VEVENT or a VTODO.
  std::string Component(const Item& item, const ComponentInfo& info) const;

 private:
  icaltimezone* zone_;
};

std::string CalendarMaker::Head() const {
  ical::ComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
  Add(calendar.get(), icalproperty_new_version("2.0"));
  Add(calendar.get(), icalproperty_new_prodid("-//Miravel//Miravel " MIRAVEL_VERSION "//JA"));
  Add(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
  if (zone_ != nullptr && icaltimezone_get_component(zone_) != nullptr) {
    // Known by its IANA name rather than libical's own prefixed TZID.
    ical::ComponentPtr vtimezone(icalcomponent_new_clone(icaltimezone_get_component(zone_)));
    icalproperty* tzid = icalcomponent_get_first_property(vtimezone.get(), ICAL_TZID_PROPERTY);
    icalproperty_set_tzid(tzid, icaltimezone_get_location(zone_));
    icalcomponent_add_component(calendar.get(), vtimezone.release());
  }
  std::string text = Text(calendar.get());
  return text.substr(0, text.size() - kTail.size());
}

std::string CalendarMaker::Component(const Item& item, const ComponentInfo& info) const {
  auto at_time = [&](icalproperty_kind kind, const DateTime& t) {
    const bool utc = zone_ != nullptr && icaltimezone_get_component(zone_) == nullptr;
    ical::PropertyPtr p = WithValue(kind, ICAL_DATETIME_VALUE, DateTimeText(t, utc));
    if (zone_ != nullptr && !utc) {
      icalproperty_add_parameter(p.get(), icalparameter_new_tzid(icaltimezone_get_location(zone_)));
    }
    return p;
  };
  auto instant = [&](const Date& d) {
    if (zone_ == nullptr) return DateTime{d, 12, 0, 0};
    icaltimetype midnight = icaltime_null_time();
    midnight.year = d.year, midnight.month = d.month, midnight.day = d.day;
    int daylight = 0;
    return AddSeconds({d, 0, 0, 0}, -icaltimezone_get_utc_offset(zone_, &midnight, &daylight));
  };
  bool task = item.kind == Item::Kind::kTask;
  std::optional<DateTime> completed;
  if (task && item.done && item.dealt) completed = instant(*item.dealt);
  DateTime stamp = std::max(instant(info.stamped), completed.value_or(DateTime{}));

  ical::ComponentPtr c(icalcomponent_new(task ? ICAL_VTODO_COMPONENT : ICAL_VEVENT_COMPONENT));
  Add(c.get(), icalproperty_new_uid(info.uid.c_str()));
  Add(c.get(), WithValue(ICAL_DTSTAMP_PROPERTY, ICAL_DATETIME_VALUE, DateTimeText(stamp, true)));
  Add(c.get(), icalproperty_new_class(item.secret ? ICAL_CLASS_PRIVATE : ICAL_CLASS_PUBLIC));
  // A SUMMARY even where the text is empty: calcurse 4.7 crashes on an
  // event without one and drops such a task, and RFC 5545 allows an empty
  // TEXT.
  Add(c.get(), icalproperty_new_summary(info.summary.c_str()));
  if (!info.category.empty()) Add(c.get(), icalproperty_new_categories(info.category.c_str()));
  switch (item.kind) {
    case Item::Kind::kEvent: {
      // Whole days are an all-day event, which ends on the day after the
      // last; the last day of 9999 has none, and such an entry keeps its
      // times.
      std::optional<Date> after_last;
      if (item.last_day) after_last = DateOfDay(DayNumber(*item.last_day) + 1);
      if (after_last && after_last->year <= 9999) {
        Add(c.get(), AtDay(ICAL_DTSTART_PROPERTY, item.start.date));
        Add(c.get(), AtDay(ICAL_DTEND_PROPERTY, *after_last));
      } else {
        Add(c.get(), at_time(ICAL_DTSTART_PROPERTY, item.start));
        if (item.end) Add(c.get(), at_time(ICAL_DTEND_PROPERTY, *item.end));
      }
      break;
    }
    case Item::Kind::kAnniversary: {
      Add(c.get(), AtDay(ICAL_DTSTART_PROPERTY, item.day));
      Date next = DateOfDay(DayNumber(item.day) + 1);
      if (next.year <= 9999) Add(c.get(), AtDay(ICAL_DTEND_PROPERTY, next));
      if (item.yearly) {
        icalrecurrencetype yearly;
        icalrecurrencetype_clear(&yearly);
        yearly.freq = ICAL_YEARLY_RECURRENCE;
        Add(c.get(), icalproperty_new_rrule(yearly));
      }
      Add(c.get(), icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
      break;
    }
    case Item::Kind::kTask:
      if (item.written && (!item.due || *item.written < *item.due)) {
        Add(c.get(), AtDay(ICAL_DTSTART_PROPERTY, *item.written));
      }
      if (item.due) Add(c.get(), AtDay(ICAL_DUE_PROPERTY, *item.due));
      Add(c.get(), icalproperty_new_status(item.done ? ICAL_STATUS_COMPLETED : ICAL_STATUS_NEEDSACTION));
      if (completed) Add(c.get(), WithValue(ICAL_COMPLETED_PROPERTY, ICAL_DATETIME_VALUE, DateTimeText(*completed, true)));
      if (item.priority_row < 3) Add(c.get(), icalproperty_new_priority(kPriorities[item.priority_row]));
      break;
  }
  return Text(c.get());
}

// Makes every record's component whether or not there is an output.
class CalendarWriter {
 public:
  static constexpr bool kSoundByCommas = false;

  CalendarWriter(const Format& format, const ConvertOptions& options, icaltimezone* zone)
      : items_(format), options_(options), maker_(zone) {}

  void Begin(OutputFile* output) {
    CalendarDate d = options_.run_date();
    stamped_ = {d.year, d.month, d.day};
    if (output != nullptr) output->Write(maker_.Head());
  }

  bool Take(const Record& record, OutputFile* output) {
    Item read;
    if (!items_.Read(record, &read)) return false;
    const Item* item = &read;
    char uid[ical::UidMaker::kMaxUid];
    std::string_view line = WithoutLineEnd(record.line());
    ComponentInfo info{std::string(uid, uids_.Next(ical::UidMaker::Hash(line), items_.number(), uid)),
                       CalendarText(Unquoted(item->text)), CalendarText(Unquoted(item->category)), stamped_};
    std::string component = maker_.Component(*item, info);
    if (output != nullptr) output->Write(component);
    return true;
  }

  void Explain(Problem& problem) const { items_.Explain(problem); }

  void End(OutputFile* output) {
    if (output != nullptr) output->Write(kTail);
  }

 private:
  ical::ItemReader items_;
  const ConvertOptions& options_;
  CalendarMaker maker_;
  ical::UidMaker uids_;
  Date stamped_{};
};

}  // namespace

ConvertEnd LibicalExport(const Converter& converter, InputFile& input, OutputFile* output,
                         const ConvertOptions& options, std::int64_t& record_count) {
  icaltimezone* zone = ical::BuiltinZone(options.calendar.time_zone);
  if (zone == nullptr && !options.calendar.time_zone.empty()) {
    return {ConvertResult::kConverted, Status::Unexpected("no time zone " + options.calendar.time_zone)};
  }
  CalendarWriter writer(*converter.input, options, zone);
  return RunFrame(*converter.input, input, output, options, record_count, writer);
}

}  // namespace miravel::testing
