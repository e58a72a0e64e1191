// Memory that runs out while libical's handles are held: each is given
// back whichever way the code leaves (the sanitizers' build reports what
// is not), and the work that finds its memory does the same as before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include "ical/calendar.h"
#include "ical/handles.h"
#include "ical/occurrences.h"
#include "ical/work.h"
#include "ical/zones.h"

namespace {

// From 1: the allocation on this thread that fails; 0: none.
thread_local long t_fail_at = 0;

}  // namespace

// Every form of the plain new and delete, so that all of them meet here
// (the sanitizers' build would see a mismatch otherwise). None is inlined,
// where GCC would pair the malloc or free inside with its own new or delete.
[[gnu::noinline]] void* operator new(std::size_t n) {
  if (t_fail_at > 0 && --t_fail_at == 0) throw std::bad_alloc();
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t n) { return operator new(n); }
[[gnu::noinline]] void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return operator new(n);
  } catch (...) {
    return nullptr;
  }
}
[[gnu::noinline]] void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace miravel::ical {
namespace {

// Runs `work` with the first, second, ... allocation failing until it
// runs through; false where it never did.
template <class Work>
bool ThroughEveryFailure(Work&& work) {
  for (long n = 1; n < 100000; ++n) {
    t_fail_at = n;
    try {
      work();
      t_fail_at = 0;
      return true;
    } catch (const std::bad_alloc&) {
      t_fail_at = 0;
    }
  }
  return false;
}

TEST(IcalMemoryTest, WhatHoldsAHandleGivesItBackWhenMemoryRunsOut) {
  const std::string event =
      "BEGIN:VEVENT\r\nUID:a\r\nDTSTART;TZID=America/New_York:20260105T100000\r\n"
      "RRULE:FREQ=DAILY;COUNT=40\r\nRRULE:FREQ=WEEKLY;BYDAY=SA\r\n"
      "EXDATE;TZID=America/New_York:20260107T100000\r\nRDATE;TZID=America/New_York:20260104T090000\r\n"
      "END:VEVENT\r\n";
  const std::string vtimezone =
      "BEGIN:VTIMEZONE\r\nTZID:Here\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:+0900\r\n"
      "TZOFFSETTO:+0900\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
  ComponentPtr c(icalparser_parse_string(event.c_str()));
  ASSERT_NE(c, nullptr);
  icalproperty* dtstart = icalcomponent_get_first_property(c.get(), ICAL_DTSTART_PROPERTY);
  icaltimezone* zone = BuiltinZone("America/New_York");
  ASSERT_NE(zone, nullptr);
  const Date from{2026, 1, 1}, to{2026, 3, 31};
  const struct {
    const char* name;
    std::function<std::string()> work;
  } cases[] = {
      {"a recurring event expanded",
       [&] {
         Work work(nullptr);
         Zones zones("", nullptr, work);
         bool unknown = false;
         Occurrences o = Expand(c.get(), icalproperty_get_dtstart(dtstart), zones.ZoneOf(dtstart, &unknown), zones,
                                work, from, to);
         return std::to_string(o.starts.size()) + " " + std::to_string(o.starts.front().seconds);
       }},
      {"a calendar's own zone kept",
       [&] {
         Work work(nullptr);
         Zones zones("Asia/Tokyo", nullptr, work);
         ComponentPtr own(icalparser_parse_string(vtimezone.c_str()));
         zones.Add(own.get());
         return std::to_string(zones.Local({CalendarTime::Kind::kInstant, 0}).hour);
       }},
      {"a zone's data made for an export",
       [&] {
         ExportZone made;
         ZoneForExport("America/New_York", made);
         return made.vtimezone + made.parameter + std::to_string(made.midnight_offset(made.zone, 2026, 7, 1));
       }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string whole = k.work();
    std::string got;
    EXPECT_TRUE(ThroughEveryFailure([&] { got = k.work(); }));
    EXPECT_EQ(got, whole);
  }
}

}  // namespace
}  // namespace miravel::ical
