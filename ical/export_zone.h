// What an export takes of a zone of libical's built-in data: the rest of
// the calendar it writes itself.
#ifndef MIRAVEL_ICAL_EXPORT_ZONE_H_
#define MIRAVEL_ICAL_EXPORT_ZONE_H_

#include <string>

#include "platform/status.h"

namespace miravel::ical {

struct ExportZone {
  // Its VTIMEZONE, known by the IANA name, each line ending in CR LF;
  // none for UTC itself, whose times are written as UTC ones ("...Z").
  std::string vtimezone;
  bool utc = false;
  // The parameter that puts a time in it: "TZID=Asia/Tokyo".
  std::string parameter;
  // Seconds east of UTC at the zone's midnight of a day, of `zone`.
  int (*midnight_offset)(const void* zone, int year, int month, int day) noexcept = nullptr;
  const void* zone = nullptr;
};

// Whether a zone of that name was found, or what stopped the finding.
struct ZoneFound {
  bool found = false;
  Status status = {};
};

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_EXPORT_ZONE_H_
