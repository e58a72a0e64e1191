// The local date and wall-clock time as the platform tells them, apart
// from the Env that tells them, for what only carries them.
#ifndef MIRAVEL_PLATFORM_DATES_H_
#define MIRAVEL_PLATFORM_DATES_H_

namespace miravel {

struct CalendarDate {
  int year;   // 0 to 9999
  int month;  // 1 to 12
  int day;    // 1 to 31
};

// A wall-clock time.
struct LocalTime {
  CalendarDate date;
  int hour, minute, second;
};

}  // namespace miravel

#endif  // MIRAVEL_PLATFORM_DATES_H_
