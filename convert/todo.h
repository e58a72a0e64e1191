// Action-list converters between the Zaurus action-list CSV of link format 0
// and the Organizer 97 ToDo CSV.
#ifndef MIRAVEL_CONVERT_TODO_H_
#define MIRAVEL_CONVERT_TODO_H_

#include "convert/converter.h"

namespace miravel {

extern const Converter ToDoZaurusToOrganizer;
// Reads the PI-3000 flag and the run date of its options.
extern const Converter ToDoOrganizerToZaurus;

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_TODO_H_
