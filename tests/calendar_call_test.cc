// The calendar's side and the program may each hold a C++ runtime of their
// own: what either side throws, and the status a run ends in, must come out
// of the call as itself, and out of an export, which writes its calendar on
// the program's side and asks the calendar's only for a zone, the same.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <new>
#include <string>
#include <system_error>

#include "convert/converters.h"
#include "ical/export.h"
#include "ical/import.h"
#include "tests/test_env.h"
#include "tests/test_util.h"

namespace miravel {
namespace {

// A calendar whose one event is written cut to fit: it is reported.
std::string CutCalendar() {
  // The 600-letter summary is the part too long to fit. The one problem it causes gives the cases
  // a report callback to fail or throw in.
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:a\r\n"
         "DTSTAMP:20260101T000000Z\r\nDTSTART:20200101T100000\r\nSUMMARY:" +
         std::string(600, 'a') + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// Each case makes one thing go wrong in an import or an export: a callback, the interruption flag,
// a write or the zone. The call must then end in exactly that status or exception, with nothing
// left in the output.
TEST(CalendarCallTest, WhatEitherSideThrowsOrFailsComesOutAsItself) {
  testing::TempDir dir;
  testing::WriteFile(dir / "in.ics", CutCalendar());
  testing::WriteFile(dir / "in.csv", testing::InputHeaders(ScheduleZaurusToOrganizer) +
                                         testing::Sjis(R"(" "," ","会議",97/03/15,10:00:00,11:00:00,"0")") + "\r\n");
  const std::string head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
  // Two components skipped, each told as it is read.
  testing::WriteFile(dir / "skips.ics", head + "BEGIN:VEVENT\r\nUID:a\r\nSUMMARY:a\r\nEND:VEVENT\r\n"
                                               "BEGIN:VEVENT\r\nUID:b\r\nSUMMARY:b\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  // Lines outside every calendar, more than are read between two looks
  // at the interruption.
  std::string outside = head + "END:VCALENDAR\r\n";
  for (int i = 0; i < 10000; ++i) outside += "after\r\n";
  testing::WriteFile(dir / "outside.ics", outside);
  // Counts the calls of the report that failing_report installs, and told_once reads it. Both hold
  // it by reference, so it has to be reset between cases.
  int reports = 0;
  auto failing_report = [&reports](ConvertOptions& o) {
    o.report = [&reports](const Problem&) {
      ++reports;
      return Status::Failed(ENOSPC, "full").On(Status::Op::kWrite, "report");
    };
  };
  // A count of exactly 1 shows that the first failure stopped the reading. skips.ics has two
  // components to report, so reading on would give 2.
  auto told_once = [&reports](const Status& s) {
    EXPECT_EQ(s.path(), "report");
    EXPECT_EQ(s.code(), ENOSPC);
    EXPECT_EQ(reports, 1);
  };
  // Zero means no interruption. A case stores a signal's number here before the call, and the
  // status must carry that same number as its code.
  std::atomic<int> interruption{0};
  // What the call ended in, and what it threw.
  using Expect = std::function<void(const Status& status, std::exception_ptr thrown)>;
  auto thrown_as = [](auto check) -> Expect {
    // The assertion returns before `check` when nothing was thrown, because rethrowing a null
    // exception_ptr is undefined.
    return [check](const Status&, std::exception_ptr e) {
      ASSERT_TRUE(e) << "nothing was thrown";
      check(e);
    };
  };
  auto ended_in = [](auto check) -> Expect {
    // An exception leaves the status at its default value, so `check` is not run on it.
    return [check](const Status& status, std::exception_ptr e) {
      ASSERT_FALSE(e) << "something was thrown";
      check(status);
    };
  };
  const struct {
    const char* name;
    const char* input;  // a calendar imported, or a CSV exported
    std::function<void(ConvertOptions&)> arm;
    std::function<void(testing::TestEnv&)> fault;
    Expect expect;
  } cases[] = {
      {"a report that fails", "in.ics",
       [](ConvertOptions& o) {
         o.report = [](const Problem&) { return Status::Failed(ENOSPC, "full").On(Status::Op::kWrite, "report"); };
       },
       nullptr, ended_in([](const Status& s) {
         EXPECT_EQ(s.path(), "report");
         EXPECT_EQ(s.op(), Status::Op::kWrite);
         EXPECT_EQ(s.code(), ENOSPC);
       })},
      {"a skipped component's report that fails, which stops the reading", "skips.ics", failing_report, nullptr,
       ended_in(told_once)},
      {"a report that fails on lines outside the calendar", "outside.ics", failing_report, nullptr,
       ended_in(told_once)},
      {"a report that throws", "in.ics",
       [](ConvertOptions& o) { o.report = [](const Problem&) -> Status { throw std::bad_alloc(); }; }, nullptr,
       thrown_as([](std::exception_ptr e) { EXPECT_THROW(std::rethrow_exception(e), std::bad_alloc); })},
      {"a run date that cannot be had", "in.ics",
       [](ConvertOptions& o) { o.run_date = []() -> CalendarDate { throw std::bad_alloc(); }; }, nullptr,
       thrown_as([](std::exception_ptr e) { EXPECT_THROW(std::rethrow_exception(e), std::bad_alloc); })},
      {"progress that finds no thread", "in.csv",
       [](ConvertOptions& o) {
         o.progress = [](const Progress&) {
           throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
         };
       },
       nullptr, thrown_as([](std::exception_ptr e) {
         try {
           // Rethrown by hand because the error code matters as well as the type. An exception of
           // another type leaves this handler and fails the test.
           std::rethrow_exception(e);
         } catch (const std::system_error& error) {
           EXPECT_EQ(error.code(), std::errc::resource_unavailable_try_again);
         }
       })},
      {"an interruption the calendar's side sees", "in.csv", [&](ConvertOptions&) { interruption = 15; }, nullptr,
       ended_in([](const Status& s) {
         EXPECT_EQ(s.kind(), Status::Kind::kInterrupted);
         EXPECT_EQ(s.code(), 15);
       })},
      {"an interruption among lines that hold no component", "outside.ics",
       [&](ConvertOptions&) { interruption = 2; }, nullptr, ended_in([](const Status& s) {
         // This input has no component at all, so the interruption must be noticed while plain
         // lines are being read.
         EXPECT_EQ(s.kind(), Status::Kind::kInterrupted);
         EXPECT_EQ(s.code(), 2);
       })},
      {"a write that fails there", "in.csv", nullptr,
       [](testing::TestEnv& env) { env.FailNth(testing::FaultOp::kWrite, 1, EIO); },
       ended_in([&](const Status& s) {
         // The first write is made to fail with EIO, and the status must name the output file
         // itself.
         EXPECT_EQ(s.path(), dir / "out");
         EXPECT_EQ(s.op(), Status::Op::kWrite);
         EXPECT_EQ(s.code(), EIO);
         EXPECT_EQ(s.kind(), Status::Kind::kFailed);
       })},
      {"a zone libical lacks", "in.ics", [](ConvertOptions& o) { o.calendar.time_zone = "Mars/Base"; }, nullptr,
       ended_in([](const Status& s) {
         EXPECT_EQ(s.kind(), Status::Kind::kUnexpected);
         EXPECT_EQ(s.reason(), "no time zone Mars/Base");
       })},
      {"a zone libical lacks, for an export", "in.csv",
       [](ConvertOptions& o) { o.calendar.time_zone = "Mars/Base"; }, nullptr, ended_in([](const Status& s) {
         EXPECT_EQ(s.kind(), Status::Kind::kUnexpected);
         EXPECT_EQ(s.reason(), "no time zone Mars/Base");
       })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both outlive a case: a leftover 15 would interrupt the next call, and a leftover count would
    // make told_once see 2.
    interruption = 0;
    reports = 0;
    testing::TestEnv env;
    // Armed before the files are opened, so the count of writes starts with this case's own.
    if (c.fault) c.fault(env);
    ConvertOptions options;
    options.run_date = [] { return CalendarDate{2026, 12, 20}; };
    options.interruption = &interruption;
    options.report = [](const Problem&) { return Status(); };
    // Runs after the defaults above, so what a case sets replaces them. A case without `arm` keeps
    // the fixed date and a report that succeeds.
    if (c.arm) c.arm(options);
    Status status;
    std::exception_ptr thrown;
    {
      const bool calendar_in = std::string(c.input).ends_with(".ics");
      // Both files are destroyed at the end of this block, before the output is read back below.
      InputFile input(env, dir / c.input);
      OutputFile output(env, dir / "out");
      std::int64_t records = 0;
      try {
        status = (calendar_in ? ImportCalendar : ExportCalendar)(ScheduleZaurusToOrganizer, input, &output,
                                                                   options, records)
                     .status;
      } catch (...) {
        // Keeps the exception alive past the handler, so that the case's check runs outside this
        // try.
        thrown = std::current_exception();
      }
    }
    // A failed ASSERT in the check returns only from its lambda, so the output is still compared
    // afterwards.
    c.expect(status, thrown);
    // Stopped before anything reached the output.
    EXPECT_EQ(testing::ReadFile(dir / "out"), "");
  }
}

}  // namespace
}  // namespace miravel
