// Schedule converters: the Zaurus schedule of link format 0 and the ZDTRAN
// schedule of link format 1, each to and from the Organizer 97 schedule.
#ifndef MIRAVEL_CONVERT_SCHEDULE_H_
#define MIRAVEL_CONVERT_SCHEDULE_H_

#include "convert/converter.h"

namespace miravel {

namespace schedule_lines {
void ZaurusToOrganizer(const Record& r, const RecordContext& context, LineBuilder& out);
void OrganizerToZaurus(const Record& r, const RecordContext& context, LineBuilder& out);
void ZdtranToOrganizer(const Record& r, const RecordContext& context, LineBuilder& out);
void OrganizerToZdtran(const Record& r, const RecordContext& context, LineBuilder& out);
}  // namespace schedule_lines

inline constexpr Converter kScheduleConverters[] = {
    {"ScheduleZaurusToOrganizer", kZaurusScheduleFormat, kOrganizerScheduleFormat,
     schedule_lines::ZaurusToOrganizer},
    {"ScheduleOrganizerToZaurus", kOrganizerScheduleFormat, kZaurusScheduleFormat,
     schedule_lines::OrganizerToZaurus},
    {"ScheduleZdtranToOrganizer", kZdtranScheduleFormat, kOrganizerScheduleFormat,
     schedule_lines::ZdtranToOrganizer},
    {"ScheduleOrganizerToZdtran", kOrganizerScheduleFormat, kZdtranScheduleFormat,
     schedule_lines::OrganizerToZdtran},
};
inline constexpr const Converter& ScheduleZaurusToOrganizer = kScheduleConverters[0];
inline constexpr const Converter& ScheduleOrganizerToZaurus = kScheduleConverters[1];
inline constexpr const Converter& ScheduleZdtranToOrganizer = kScheduleConverters[2];
inline constexpr const Converter& ScheduleOrganizerToZdtran = kScheduleConverters[3];

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_SCHEDULE_H_
