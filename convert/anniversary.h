// Anniversary converters between the Zaurus anniversary CSV of link format 0
// and the Organizer 97 anniversary CSV.
#ifndef MIRAVEL_CONVERT_ANNIVERSARY_H_
#define MIRAVEL_CONVERT_ANNIVERSARY_H_

#include "convert/converter.h"

namespace miravel {

namespace anniversary_lines {
void ZaurusToOrganizer(const Record& r, const RecordContext& context, LineBuilder& out);
void OrganizerToZaurus(const Record& r, const RecordContext& context, LineBuilder& out);
}  // namespace anniversary_lines

inline constexpr Converter AnniversaryZaurusToOrganizer{
    "AnniversaryZaurusToOrganizer", &kZaurusAnniversaryFormat, &kOrganizerAnniversaryFormat,
    anniversary_lines::ZaurusToOrganizer};
inline constexpr Converter AnniversaryOrganizerToZaurus{
    "AnniversaryOrganizerToZaurus", &kOrganizerAnniversaryFormat, &kZaurusAnniversaryFormat,
    anniversary_lines::OrganizerToZaurus};

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_ANNIVERSARY_H_
