// Records written from items, as the converters write theirs: what a
// calendar's entries become on the way back. Each format writes its own
// (Format::write_record); this writes one into a string.
#ifndef MIRAVEL_CONVERT_RECORD_WRITER_H_
#define MIRAVEL_CONVERT_RECORD_WRITER_H_

#include <cstddef>
#include <string>

#include "convert/converter.h"
#include "convert/formats.h"
#include "convert/item.h"

namespace miravel {

// What a record line of the formats holds at most, without its line end:
// one read of the link software takes 240 bytes with it.
inline constexpr std::size_t kRecordLineLimit = 239;

// Appends the record line of `item` in `format`, without a line end. An
// item without an end ends when it starts; a task without 記入日 gets the
// run date in a Zaurus action list, and the no-date stamp in an Organizer
// 97 ToDo list. With the PI-3000 flag, a Zaurus action-list item gets no
// 期限日.
void AppendRecord(const Format& format, const Item& item, const RecordContext& context, std::string& line);

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_RECORD_WRITER_H_
