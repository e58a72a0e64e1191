// The calendar's side and the program may each hold a C++ runtime of their
// own: whatever either side throws must come out of the call as itself.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <new>
#include <string>

#include "convert/schedule.h"
#include "ical/export.h"
#include "ical/import.h"
#include "tests/test_env.h"
#include "tests/test_util.h"

namespace miravel {
namespace {

// A calendar whose one event is written cut to fit: it is reported.
std::string CutCalendar() {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:a\r\n"
         "DTSTAMP:20260101T000000Z\r\nDTSTART:20200101T100000\r\nSUMMARY:" +
         std::string(600, 'a') + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// Each case plants one failure, runs an import or export, catches whatever comes out and hands it
// to `expect`, which throws it again to check its type and contents. Both directions are covered:
// two cases import the calendar, three export the CSV.
TEST(CalendarCallTest, WhatEitherSideThrowsComesOutAsItself) {
  testing::TempDir dir;
  testing::WriteFile(dir / "in.ics", CutCalendar());
  testing::WriteFile(dir / "in.csv", testing::InputHeaders(ScheduleZaurusToOrganizer) +
                                         testing::Sjis(R"(" "," ","会議",97/03/15,10:00:00,11:00:00,"0")") + "\r\n");
  // Declared outside the table because the first case's callback captures it by reference and
  // throws a copy of it during the call.
  const FileError full(FileError::Op::kWrite, "report", Status::Failed(ENOSPC, "full"));
  std::atomic<int> interruption{0};
  const struct {
    const char* name;
    bool calendar_in;  // else a CSV exported
    // May be null. It runs after the defaults are set, so it can replace one of them or set
    // `interruption`.
    std::function<void(ConvertOptions&)> arm;
    std::function<void(testing::TestEnv&)> fault;
    // A handler names only the type it expects. An exception of another type leaves the lambda,
    // and GoogleTest then fails the test without running the later cases.
    std::function<void(std::exception_ptr)> expect;
  } cases[] = {
      {"a report that fails", true,
       [&](ConvertOptions& o) { o.report = [&](const Problem&) { throw full; }; }, nullptr,
       [](std::exception_ptr e) {
         try {
           std::rethrow_exception(e);
         } catch (const FileError& error) {
           EXPECT_EQ(error.path(), "report");
           EXPECT_EQ(error.op(), FileError::Op::kWrite);
           EXPECT_EQ(error.status().code(), ENOSPC);
         }
       }},
      {"a run date that cannot be had", true,
       [](ConvertOptions& o) { o.run_date = []() -> CalendarDate { throw std::bad_alloc(); }; }, nullptr,
       [](std::exception_ptr e) { EXPECT_THROW(std::rethrow_exception(e), std::bad_alloc); }},
      {"progress that is interrupted", false,
       [](ConvertOptions& o) { o.progress = [](const Progress&) { throw Interrupted{2}; }; }, nullptr,
       [](std::exception_ptr e) {
         try {
           std::rethrow_exception(e);
         } catch (const Interrupted& i) {
           EXPECT_EQ(i.signal_number, 2);
         }
       }},
      {"an interruption the calendar's side sees", false, [&](ConvertOptions&) { interruption = 15; }, nullptr,
       [](std::exception_ptr e) {
         try {
           std::rethrow_exception(e);
         } catch (const Interrupted& i) {
           // The 15 that `arm` stored in `interruption` comes back as the signal number; no
           // callback throws in this case.
           EXPECT_EQ(i.signal_number, 15);
         }
       }},
      {"a write that fails there", false, nullptr,
       [](testing::TestEnv& env) { env.FailNth(testing::FaultOp::kWrite, 1, EIO); },
       [&](std::exception_ptr e) {
         try {
           std::rethrow_exception(e);
         } catch (const FileError& error) {
           EXPECT_EQ(error.path(), dir / "out");
           EXPECT_EQ(error.op(), FileError::Op::kWrite);
           EXPECT_EQ(error.status().code(), EIO);
           EXPECT_EQ(error.status().kind(), Status::Kind::kFailed);
         }
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the 15 left by the fourth case, which would otherwise still be set when the write
    // failure is tested.
    interruption = 0;
    testing::TestEnv env;
    if (c.fault) c.fault(env);
    ConvertOptions options;
    options.run_date = [] { return CalendarDate{2026, 12, 20}; };
    options.interruption = &interruption;
    options.report = [](const Problem&) {};
    if (c.arm) c.arm(options);
    InputFile input(env, dir / (c.calendar_in ? "in.ics" : "in.csv"));
    OutputFile output(env, dir / "out");
    std::int64_t records = 0;
    // Stays null unless the call throws, so a call that returns normally can be told apart.
    std::exception_ptr thrown;
    try {
      (c.calendar_in ? ImportCalendar : ExportCalendar)(ScheduleZaurusToOrganizer, input, &output, options, records);
    } catch (...) {
      // The pointer keeps the exception alive after the handler ends, so it can be examined
      // outside it.
      thrown = std::current_exception();
    }
    // Must come before `expect`: rethrowing a null pointer is undefined behaviour.
    ASSERT_TRUE(thrown) << "nothing was thrown";
    c.expect(thrown);
  }
}

}  // namespace
}  // namespace miravel
