// Anniversary converters between the Zaurus anniversary CSV of link format 0
// and the Organizer 97 anniversary CSV.
#ifndef MIRAVEL_CONVERT_ANNIVERSARY_H_
#define MIRAVEL_CONVERT_ANNIVERSARY_H_

#include "convert/converter.h"

namespace miravel {

extern const Converter AnniversaryZaurusToOrganizer;
extern const Converter AnniversaryOrganizerToZaurus;

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_ANNIVERSARY_H_
