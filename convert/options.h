// What a conversion is given besides its files, and what it tells on the
// way: its options, its progress and the malformed records it finds. Free
// of any file, for the fronts that only show these.
#ifndef MIRAVEL_CONVERT_OPTIONS_H_
#define MIRAVEL_CONVERT_OPTIONS_H_

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dates.h"
#include "platform/status.h"

namespace miravel {

class Env;

// What a 0x1A mark left unread: the input ends there, as text mode reads
// it, though the file goes on.
struct UnreadAfterMark {
  std::uint64_t line;   // physical line of the mark, from 1
  std::uint64_t bytes;  // bytes after it
};

// A malformed record, as a check of the input finds it.
struct Problem {
  static constexpr int kTooLong = -1;   // the line is longer than the longest line read
  static constexpr int kEndMark = -2;   // not a record: a 0x1A mark with bytes after it

  std::uint64_t line;    // physical line, from 1
  std::int64_t record;   // record number, from 1 after the header line(s)
  int expected_commas;
  int found_commas;      // or kTooLong, or kEndMark
  std::string_view text; // the line as read
  // Where the commas are right but the record is still malformed (or,
  // reading a calendar, a record is only approximated): a word for the
  // report ("date", "time") and what is wrong, UTF-8. Both valid only
  // while the Problem is being told.
  std::string_view why;
  std::string_view detail;
  // Not malformed: written as closely as the output format can hold it.
  bool approximated = false;
  std::uint64_t unread = 0;  // kEndMark: the bytes after the mark
};

// How far a run has come.
struct Progress {
  std::int64_t records;  // as record_count counts them
  std::uint64_t bytes_read;
  std::optional<std::uint64_t> input_size;  // where the input tells
};

// What only calendars need: the zone times are written in or read into,
// and the days of a calendar's recurring events that are read.
struct CalendarOptions {
  // An IANA name ("Asia/Tokyo"); empty: floating times in an export, the
  // system's zone in an import.
  std::string time_zone = {};
  // Both days included; none: a year before the run date, two years after.
  std::optional<CalendarDate> from = {}, to = {};
};

// The days of a calendar's recurring events that a run reads: those the
// options give, the others a year before the run date and two years
// after it (29 February of a year without one being the 28th).
struct CalendarWindow {
  CalendarDate from, to;
};
CalendarWindow WindowOf(const CalendarOptions& options, CalendarDate run_date);

// A callback added here is added to EachCallback (ical/calendar_module.h)
// too, so that what it throws stays on its own side of the calendar module.
struct ConvertOptions {
  bool pi3000 = false;
  // The local calendar date, asked for only by writers that use it.
  std::function<CalendarDate()> run_date;
  // The system's wall-clock time at an instant (see Env::LocalTimeAt).
  std::function<std::optional<LocalTime>(std::int64_t seconds)> local_time = nullptr;
  // Set by an interruption: the conversion stops at the next record.
  const std::atomic<int>* interruption = nullptr;
  // With a report, a malformed record is told to it and the run goes on
  // to the next (a check of the input); without, the run stops there. A
  // report that fails stops the run in its status.
  std::function<Status(const Problem&)> report = nullptr;
  // Told how far the run has come each time more of the input is read,
  // on the thread that runs it.
  std::function<void(const Progress&)> progress = nullptr;
  // Told the header line that did not match, as read, before the run ends.
  std::function<void(std::string_view line)> header_mismatch = nullptr;
  // Told, once every record is read, of a 0x1A mark that left bytes
  // unread; with a report, the mark is reported as a problem instead.
  std::function<void(const UnreadAfterMark&)> unread = nullptr;
  // Without a report: told of the malformed record the run stops at, or of
  // why a calendar's header did not pass.
  std::function<void(const Problem&)> stopped = nullptr;
  // Told, once at the end, what a run's result has to add: how many of a
  // calendar's components were skipped and records approximated, UTF-8.
  std::function<void(const std::string&)> remark = nullptr;
  CalendarOptions calendar = {};
  // Where a run that holds more than it keeps in memory (a calendar's
  // records, for their sorting) opens its scratch files; none: it holds
  // everything in memory.
  Env* scratch = nullptr;
};

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_OPTIONS_H_
