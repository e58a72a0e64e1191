#include "ical/calendar.h"

#include <libical/ical.h>

#include <cstdio>

#include "ical/handles.h"
#include "miravel_version.h"

namespace miravel::ical {
namespace {

constexpr std::string_view kTail = "END:VCALENDAR\r\n";
// The priorities of rows 1 to 3 of the priority table; row 4 has none.
constexpr int kPriorities[] = {1, 3, 5};

std::string Text(icalcomponent* c) {
  TextPtr text(icalcomponent_as_ical_string_r(c));
  return text.get();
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

PropertyPtr WithValue(icalproperty_kind kind, icalvalue_kind value_kind, const std::string& text) {
  PropertyPtr p(icalproperty_new(kind));
  icalproperty_set_value(p.get(), icalvalue_new_from_string(value_kind, text.c_str()));
  return p;
}

PropertyPtr AtDay(icalproperty_kind kind, const Date& d) { return WithValue(kind, ICAL_DATE_VALUE, DateText(d)); }

// The component takes the property over.
void Add(icalcomponent* c, PropertyPtr p) { icalcomponent_add_property(c, p.release()); }
void Add(icalcomponent* c, icalproperty* made) { Add(c, PropertyPtr(made)); }

icalcomponent_kind ComponentKind(Item::Kind kind) {
  switch (kind) {
    case Item::kEvent:
    case Item::kAnniversary:
      return ICAL_VEVENT_COMPONENT;
    case Item::kTask:
      return ICAL_VTODO_COMPONENT;
  }
  return ICAL_NO_COMPONENT;
}

}  // namespace

icaltimezone* BuiltinZone(const std::string& name) {
  if (name.empty()) return nullptr;
  return icaltimezone_get_builtin_timezone(name.c_str());
}

std::string CalendarMaker::Head() const {
  ComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
  Add(calendar.get(), icalproperty_new_version("2.0"));
  Add(calendar.get(), icalproperty_new_prodid("-//Miravel//Miravel " MIRAVEL_VERSION "//JA"));
  Add(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
  if (zone_ != nullptr) {
    // Known by its IANA name, as every calendar knows it, rather than
    // libical's own prefixed TZID.
    ComponentPtr vtimezone(icalcomponent_new_clone(icaltimezone_get_component(zone_)));
    icalproperty* tzid = icalcomponent_get_first_property(vtimezone.get(), ICAL_TZID_PROPERTY);
    icalproperty_set_tzid(tzid, icaltimezone_get_location(zone_));
    icalcomponent_add_component(calendar.get(), vtimezone.release());
  }
  std::string text = Text(calendar.get());
  return text.substr(0, text.size() - kTail.size());
}

std::string_view CalendarMaker::Tail() { return kTail; }

std::string_view ComponentName(Item::Kind kind) { return icalcomponent_kind_to_string(ComponentKind(kind)); }

std::string CalendarMaker::Component(const Item& item, const ComponentInfo& info) const {
  auto at_time = [&](icalproperty_kind kind, const DateTime& t) {
    PropertyPtr p = WithValue(kind, ICAL_DATETIME_VALUE, DateTimeText(t, false));
    if (zone_ != nullptr) {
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

  ComponentPtr c(icalcomponent_new(ComponentKind(item.kind)));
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
      // A date's event lasts that day; the last day of 9999 has no next
      // day to write, and needs none.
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
      // A start no earlier than the due date has no place in a task.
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

}  // namespace miravel::ical
