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

inline constexpr Converter ScheduleZaurusToOrganizer{
    "ScheduleZaurusToOrganizer", &kZaurusScheduleFormat, &kOrganizerScheduleFormat,
    schedule_lines::ZaurusToOrganizer};
inline constexpr Converter ScheduleOrganizerToZaurus{
    "ScheduleOrganizerToZaurus", &kOrganizerScheduleFormat, &kZaurusScheduleFormat,
    schedule_lines::OrganizerToZaurus};
inline constexpr Converter ScheduleZdtranToOrganizer{
    "ScheduleZdtranToOrganizer", &kZdtranScheduleFormat, &kOrganizerScheduleFormat,
    schedule_lines::ZdtranToOrganizer};
inline constexpr Converter ScheduleOrganizerToZdtran{
    "ScheduleOrganizerToZdtran", &kOrganizerScheduleFormat, &kZdtranScheduleFormat,
    schedule_lines::OrganizerToZdtran};

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_SCHEDULE_H_
