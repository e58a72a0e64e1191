#include "ical/calendar.h"

#include <libical/ical.h>

#include <cstdlib>
#include <memory>

#include "miravel_version.h"

namespace miravel::ical {
namespace {

// The priorities of rows 1 to 3 of the priority table; row 4 has none.
constexpr int kPriorities[] = {1, 3, 5};

struct FreeComponent {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, FreeComponent>;

std::string Text(icalcomponent* c) {
  char* text = icalcomponent_as_ical_string_r(c);
  std::string out(text);
  std::free(text);
  return out;
}

icaltimetype AtDay(const Date& d) {
  icaltimetype t = icaltime_null_date();
  t.year = d.year, t.month = d.month, t.day = d.day;
  return t;
}

// A floating date-time: the organiser kept wall-clock time, in no zone.
icaltimetype Floating(const DateTime& dt) {
  icaltimetype t = icaltime_null_time();
  t.year = dt.date.year, t.month = dt.date.month, t.day = dt.date.day;
  t.hour = dt.hour, t.minute = dt.minute, t.second = dt.second;
  return t;
}

icaltimetype MidnightUtc(const Date& d) {
  icaltimetype t = Floating({d, 0, 0, 0});
  t.zone = icaltimezone_get_utc_timezone();
  return t;
}

icaltimetype NextDay(icaltimetype t) {
  icaltime_adjust(&t, 1, 0, 0, 0);
  return t;
}

void Add(icalcomponent* c, icalproperty* p) { icalcomponent_add_property(c, p); }

}  // namespace

std::string CalendarHead() {
  ComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
  Add(calendar.get(), icalproperty_new_version("2.0"));
  Add(calendar.get(), icalproperty_new_prodid("-//Miravel//Miravel " MIRAVEL_VERSION "//JA"));
  Add(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
  std::string text = Text(calendar.get());
  return text.substr(0, text.size() - CalendarTail().size());
}

std::string Component(const Item& item, const ComponentInfo& info) {
  bool task = item.kind == Item::Kind::kTask;
  ComponentPtr c(icalcomponent_new(task ? ICAL_VTODO_COMPONENT : ICAL_VEVENT_COMPONENT));
  Add(c.get(), icalproperty_new_uid(info.uid.c_str()));
  Add(c.get(), icalproperty_new_dtstamp(MidnightUtc(info.stamped)));
  Add(c.get(), icalproperty_new_class(item.secret ? ICAL_CLASS_PRIVATE : ICAL_CLASS_PUBLIC));
  Add(c.get(), icalproperty_new_summary(info.summary.c_str()));
  switch (item.kind) {
    case Item::Kind::kEvent:
      Add(c.get(), icalproperty_new_dtstart(Floating(item.start)));
      if (item.end) Add(c.get(), icalproperty_new_dtend(Floating(*item.end)));
      break;
    case Item::Kind::kAnniversary: {
      Add(c.get(), icalproperty_new_dtstart(AtDay(item.day)));
      Add(c.get(), icalproperty_new_dtend(NextDay(AtDay(item.day))));
      icalrecurrencetype yearly;
      icalrecurrencetype_clear(&yearly);
      yearly.freq = ICAL_YEARLY_RECURRENCE;
      Add(c.get(), icalproperty_new_rrule(yearly));
      Add(c.get(), icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
      break;
    }
    case Item::Kind::kTask:
      // A start no earlier than the due date has no place in a task.
      if (item.written && (!item.due || *item.written < *item.due)) {
        Add(c.get(), icalproperty_new_dtstart(AtDay(*item.written)));
      }
      if (item.due) Add(c.get(), icalproperty_new_due(AtDay(*item.due)));
      Add(c.get(), icalproperty_new_status(item.done ? ICAL_STATUS_COMPLETED : ICAL_STATUS_NEEDSACTION));
      if (item.done && item.dealt) Add(c.get(), icalproperty_new_completed(MidnightUtc(*item.dealt)));
      if (item.priority_row < 3) Add(c.get(), icalproperty_new_priority(kPriorities[item.priority_row]));
      break;
  }
  return Text(c.get());
}

namespace {

template <class Make>
bool Put(TextSink sink, Make make) {
  try {
    std::string text = make();
    sink.put(sink.to, text.data(), text.size());
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const CalendarFunctions*
miravel_calendar_functions() {
  static constexpr CalendarFunctions kFunctions{
      [](TextSink sink) { return Put(sink, CalendarHead); },
      [](const Item& item, const ComponentInfo& info, TextSink sink) {
        return Put(sink, [&] { return Component(item, info); });
      }};
  return &kFunctions;
}

}  // namespace miravel::ical
