// Schedule converters: the Zaurus schedule of link format 0 and the ZDTRAN
// schedule of link format 1, each to and from the Organizer 97 schedule.
#ifndef MIRAVEL_CONVERT_SCHEDULE_H_
#define MIRAVEL_CONVERT_SCHEDULE_H_

#include "convert/converter.h"

namespace miravel {

extern const Converter ScheduleZaurusToOrganizer;
extern const Converter ScheduleOrganizerToZaurus;
extern const Converter ScheduleZdtranToOrganizer;
extern const Converter ScheduleOrganizerToZdtran;

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_SCHEDULE_H_
