// Anniversary converters between the Zaurus anniversary CSV of link format 0
// and the Organizer 97 anniversary CSV.
#ifndef MIRAVEL_CONVERT_ANNIVERSARY_H_
#define MIRAVEL_CONVERT_ANNIVERSARY_H_

#include "convert/converter.h"

namespace miravel {

namespace anniversary_lines {
// The text field is stripped of its line end because more columns follow it.
void ZaurusToOrganizer(const Record& r, const RecordContext& context, LineBuilder& out);
// The input's year is dropped: month 12 and day 25 become ",04/12/25,".
void OrganizerToZaurus(const Record& r, const RecordContext& context, LineBuilder& out);
}  // namespace anniversary_lines

// The references below pick rows by index, so reorder both together. A new row also needs its
// Framed instantiation in the source that defines its builder, or it does not link.
inline constexpr Converter kAnniversaryConverters[] = {
    ConverterOf<anniversary_lines::ZaurusToOrganizer>("AnniversaryZaurusToOrganizer",
                                                     kZaurusAnniversaryFormat, kOrganizerAnniversaryFormat),
    ConverterOf<anniversary_lines::OrganizerToZaurus>("AnniversaryOrganizerToZaurus",
                                                     kOrganizerAnniversaryFormat, kZaurusAnniversaryFormat),
};
inline constexpr const Converter& AnniversaryZaurusToOrganizer = kAnniversaryConverters[0];
inline constexpr const Converter& AnniversaryOrganizerToZaurus = kAnniversaryConverters[1];

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_ANNIVERSARY_H_
