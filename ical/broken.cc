/*
 * Searches a component that libical has parsed for unusable values, and stops at the first.
 * BrokenTimes takes the date and time properties kind by kind, then the recurrence rules, then the
 * duration. TimeOf brings the differing properties to one time type, which Unreal judges;
 * ValueText quotes the value in the finding.
 */
#include "ical/broken.h"

#include <libical/ical.h>

#include "convert/item.h"
#include "ical/handles.h"

namespace miravel::ical {
namespace {

constexpr icalproperty_kind kTimes[] = {ICAL_DTSTART_PROPERTY,      ICAL_DTEND_PROPERTY, ICAL_DUE_PROPERTY,
                                        ICAL_COMPLETED_PROPERTY,    ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY,
                                        ICAL_RECURRENCEID_PROPERTY};

std::string ValueText(icalproperty* p) {
  TextPtr text(icalproperty_get_value_as_string_r(p));
  return text == nullptr ? std::string() : std::string(text.get());
}

icaltimetype TimeOf(icalproperty* p) {
  switch (icalproperty_isa(p)) {
    case ICAL_RDATE_PROPERTY: {
      icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
      // An RDATE is a single time or a period; for a period the time is null, so its start is
      // judged instead.
      return icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
    }
    case ICAL_EXDATE_PROPERTY: return icalproperty_get_exdate(p);
    default: {
      icalvalue* value = icalproperty_get_value(p);
      return value == nullptr ? icaltime_null_time() : icalvalue_get_datetime(value);
    }
  }
}

// Why a value is no real date or time; none where it is one (or none at
// all, which its reader tells in its own way).
std::optional<std::string> Unreal(const icaltimetype& t) {
  if (icaltime_is_null_time(t)) return std::nullopt;
  // The date goes first, so 20270230T250000 is told as "date". A value without a time of day skips
  // the second test.
  if (!IsRealDate({t.year, t.month, t.day})) return std::string("date");
  if (!t.is_date && (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)) {
    return std::string("time");
  }
  return std::nullopt;
}

}  // namespace

std::optional<Broken> BrokenTimes(icalcomponent* c) {
  for (icalproperty_kind kind : kTimes) {
    // The component itself holds the place of this walk, so the body must not start another
    // property walk on c.
    for (icalproperty* p = icalcomponent_get_first_property(c, kind); p != nullptr;
         p = icalcomponent_get_next_property(c, kind)) {
      if (std::optional<std::string> word = Unreal(TimeOf(p))) {
        std::string text = std::string(icalproperty_kind_to_string(kind)) + "「" + ValueText(p) + "」" +
                           (*word == "date" ? "は暦にない日付です" : "は時刻として正しくありません");
        return Broken{*word, text};
      }
    }
  }
  for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY); p != nullptr;
       p = icalcomponent_get_next_property(c, ICAL_RRULE_PROPERTY)) {
    icalrecurrencetype rule = icalproperty_get_rrule(p);
    if (rule.freq == ICAL_NO_RECURRENCE) return Broken{"rule", "RRULE「" + ValueText(p) + "」は読めません"};
    // A rule without UNTIL has a null time here, which Unreal lets pass.
    if (std::optional<std::string> word = Unreal(rule.until)) {
      return Broken{*word, "RRULE「" + ValueText(p) + "」のUNTILは" +
                               (*word == "date" ? "暦にない日付です" : "時刻として正しくありません")};
    }
  }
  if (icalproperty* d = icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY)) {
    // The whole length in seconds is judged: -PT15M gives -900 and is broken, zero passes.
    if (icaldurationtype_as_int(icalproperty_get_duration(d)) < 0) {
      return Broken{"duration", "DURATION「" + ValueText(d) + "」が負です"};
    }
  }
  return std::nullopt;
}

}  // namespace miravel::ical
