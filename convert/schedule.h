// Schedule converters: the Zaurus schedule of link format 0 and the ZDTRAN
// schedule of link format 1, each to and from the Organizer 97 schedule.
#ifndef MIRAVEL_CONVERT_SCHEDULE_H_
#define MIRAVEL_CONVERT_SCHEDULE_H_

#include "convert/converter.h"

namespace miravel {

namespace schedule_lines {
// The entry's one date goes into both stamps: 99/12/31 from 09:00:00 to 10:30:00 gives two stamps
// of 1999-12-31.
void ZaurusToOrganizer(const Record& r, const RecordContext& context, LineBuilder& out);
// Only the start's date is written, so an end on a later day keeps just its time. The century is
// dropped too.
void OrganizerToZaurus(const Record& r, const RecordContext& context, LineBuilder& out);
// Seconds are written as 00, and the line end is cut from the text because more fields follow it.
void ZdtranToOrganizer(const Record& r, const RecordContext& context, LineBuilder& out);
void OrganizerToZdtran(const Record& r, const RecordContext& context, LineBuilder& out);
}  // namespace schedule_lines

inline constexpr Converter kScheduleConverters[] = {
    ConverterOf<schedule_lines::ZaurusToOrganizer>("ScheduleZaurusToOrganizer",
                                                  kZaurusScheduleFormat, kOrganizerScheduleFormat),
    ConverterOf<schedule_lines::OrganizerToZaurus>("ScheduleOrganizerToZaurus",
                                                  kOrganizerScheduleFormat, kZaurusScheduleFormat),
    ConverterOf<schedule_lines::ZdtranToOrganizer>("ScheduleZdtranToOrganizer",
                                                  kZdtranScheduleFormat, kOrganizerScheduleFormat),
    ConverterOf<schedule_lines::OrganizerToZdtran>("ScheduleOrganizerToZdtran",
                                                  kOrganizerScheduleFormat, kZdtranScheduleFormat),
};
// These names refer to the table by position, so reordering or inserting entries above means
// changing the indexes here too.
inline constexpr const Converter& ScheduleZaurusToOrganizer = kScheduleConverters[0];
inline constexpr const Converter& ScheduleOrganizerToZaurus = kScheduleConverters[1];
inline constexpr const Converter& ScheduleZdtranToOrganizer = kScheduleConverters[2];
inline constexpr const Converter& ScheduleOrganizerToZdtran = kScheduleConverters[3];

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_SCHEDULE_H_
