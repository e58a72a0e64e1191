// miravel-convert on calendars made to hold it: rules and zones of
// endless work end within seconds, cut and counted; an interruption in
// the midst of an expansion is obeyed at once.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "tests/cli_fixture.h"
#include "tests/process.h"

namespace miravel {
namespace {

using testing::CliTest;
using testing::ReadFile;
using namespace std::string_literals;

std::string Calendar(const std::string& components) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + components + "END:VCALENDAR\r\n";
}

// `n` events, each with `properties`, DTSTART among them.
std::string Events(int n, const std::string& properties) {
  std::string events;
  for (int i = 0; i < n; ++i) {
    events += "BEGIN:VEVENT\r\nUID:" + std::to_string(i) + "\r\nDTSTAMP:20260101T000000Z\r\n" + properties +
              "END:VEVENT\r\n";
  }
  return events;
}

// Rules that would run for hours, and a zone that would take all memory,
// end within seconds; what the bound of the work cut is said.
TEST_F(CliTest, HostileRulesAndZonesEndWithinSeconds) {
  const std::string every_hour =
      "BEGIN:VTIMEZONE\r\nTZID:H\r\nBEGIN:STANDARD\r\nDTSTART:19000101T000000\r\nTZOFFSETFROM:+0100\r\n"
      "TZOFFSETTO:+0000\r\nRRULE:FREQ=HOURLY\r\nEND:STANDARD\r\nBEGIN:DAYLIGHT\r\nDTSTART:19000101T003000\r\n"
      "TZOFFSETFROM:+0000\r\nTZOFFSETTO:+0100\r\nRRULE:FREQ=HOURLY\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
  const struct {
    const char* name;
    std::string calendar;
    std::string says;  // in the result
  } cases[] = {
      {"endless rules of every second, from 1900", Events(50, "DTSTART:19000101T000000\r\nRRULE:FREQ=SECONDLY\r\n"),
       "データは近い形で書きました（繰り返しを上限で止めたもの"},
      {"rules that never match", Events(50, "DTSTART:19000101T000000\r\nRRULE:FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30\r\n"),
       "0データが正常に変換されましました\n"},
      {"counted rules that would run to the year 2026 a second at a time",
       Events(50, "DTSTART:19000101T000000\r\nRRULE:FREQ=SECONDLY;BYSECOND=0;COUNT=2000000000\r\n"),
       "50件の要素を飛ばしました（上限で読み切れなかったもの50件）"},
      {"a rule of every second of the year, the last of each",
       Events(20, "DTSTART:19000101T000000\r\nRRULE:FREQ=YEARLY;BYHOUR=0,6,12,18,23;BYMINUTE=0,10,20,30,40,50,59;"
                  "BYSECOND=0,15,30,45,59;BYSETPOS=-1\r\n"),
       "60データが正常に変換されましました"},
      {"a zone that changes every half hour", every_hour + Events(3, "DTSTART;TZID=H:99991231T100000\r\n"),
       "3データは近い形で書きました（繰り返しを上限で止めたもの3）"},
      {"more entries than the work allows", Events(300, "DTSTART:20260101T000000\r\nRRULE:FREQ=HOURLY\r\n"),
       "件の要素を飛ばしました（上限で読み切れなかったもの"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::WriteFile(dir / "in.ics", Calendar(c.calendar));
    pid_t pid = testing::Spawn({testing::kConvert, "--link=office", "--type=schedule", "--mode=to-organizer",
                                "--run-date=2026-06-01", dir / "in.ics", out},
                               {.out = dir / "said", .err = dir / "err"});
    EXPECT_EQ(testing::EndedWithin(pid, 15000), 0) << ReadFile(dir / "err");
    EXPECT_NE(ReadFile(dir / "said").find(c.says), std::string::npos) << ReadFile(dir / "said");
  }
}

// SIGINT while rules are expanded: exit 130 at once, and an output that
// was there before is as it was, byte for byte.
TEST_F(CliTest, AnInterruptionInTheMidstOfAnExpansionIsObeyedAtOnce) {
  // Megabytes of a description first: the work a calendar may take grows
  // with what is read, and the rules after it have seconds of it.
  std::string description = "DESCRIPTION:";
  while (description.size() < (3u << 20)) description += "\r\n " + std::string(70, 'd');
  testing::WriteFile(dir / "in.ics",
                     Calendar(Events(1, "DTSTART:20260101T000000\r\n" + description + "\r\n") +
                              Events(200, "DTSTART:19000101T000000\r\nRRULE:FREQ=SECONDLY;BYSECOND=0;COUNT=2000000000\r\n")));
  const std::string before = "an output of another day\r\n\x1a\x00 kept"s;
  testing::WriteFile(out, before);
  pid_t pid = testing::Spawn({testing::kConvert, "--link=office", "--type=schedule", "--mode=to-organizer",
                              "--run-date=2026-06-01", dir / "in.ics", out},
                             {.err = dir / "err"});
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  ASSERT_EQ(::waitpid(pid, nullptr, WNOHANG), 0) << "it ended before the interruption";
  ::kill(pid, SIGINT);
  EXPECT_EQ(testing::EndedWithin(pid, 1000), 128 + SIGINT);
  EXPECT_EQ(ReadFile(out), before);
  EXPECT_EQ(ReadFile(dir / "err"), "中断: 変換を中断しました。\n");
}

// Records past what memory holds go to a scratch file of TMPDIR: where it
// cannot be made, the run is a write failure that names it, and the output
// is as it was.
TEST_F(CliTest, AScratchFileThatCannotBeMadeIsAWriteFailure) {
  testing::WriteFile(dir / "in.ics", Calendar(Events(40, "DTSTART:20260101T000000\r\nRRULE:FREQ=HOURLY\r\n")));
  testing::WriteFile(out, "before");
  testing::Result r = Shell("TMPDIR=" + dir / "none " + testing::kConvert +
                            " --link=office --type=schedule --mode=to-organizer --from=2026-01-01 --to=2026-12-31 " +
                            dir / "in.ics " + out);
  EXPECT_EQ(r.exit_code, 7);
  EXPECT_EQ(r.err.rfind("ファイルエラー: 一時ファイルへの書き込み中にエラーが発生しました（", 0), 0u) << r.err;
  EXPECT_EQ(ReadFile(out), "before");
}

}  // namespace
}  // namespace miravel
