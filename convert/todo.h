// Action-list converters between the Zaurus action-list CSV of link format 0
// and the Organizer 97 ToDo CSV.
#ifndef MIRAVEL_CONVERT_TODO_H_
#define MIRAVEL_CONVERT_TODO_H_

#include "convert/converter.h"

namespace miravel {

namespace todo_lines {
void ZaurusToOrganizer(const Record& r, const RecordContext& context, LineBuilder& out);
void OrganizerToZaurus(const Record& r, const RecordContext& context, LineBuilder& out);
}  // namespace todo_lines

inline constexpr Converter kToDoConverters[] = {
    ConverterOf<todo_lines::ZaurusToOrganizer>("ToDoZaurusToOrganizer",
                                              kZaurusActionListFormat, kOrganizerToDoFormat),
    ConverterOf<todo_lines::OrganizerToZaurus>("ToDoOrganizerToZaurus",
                                              kOrganizerToDoFormat, kZaurusActionListFormat, true),
};
inline constexpr const Converter& ToDoZaurusToOrganizer = kToDoConverters[0];
// Reads the PI-3000 flag and the run date of its options.
inline constexpr const Converter& ToDoOrganizerToZaurus = kToDoConverters[1];

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_TODO_H_
