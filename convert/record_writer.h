// Records of every format written from items, in the form the converters
// write them: what a calendar's entries become on the way back. The fields
// that items have no place for hold what the converters write there.
#ifndef MIRAVEL_CONVERT_RECORD_WRITER_H_
#define MIRAVEL_CONVERT_RECORD_WRITER_H_

#include <string>

#include "convert/formats.h"
#include "convert/item.h"

namespace miravel {

// What a record line of the formats holds at most, without its line end:
// one read of the link software takes 240 bytes with it.
inline constexpr std::size_t kRecordLineLimit = 239;

// The item kind a format's records hold.
Item::Kind KindOf(const Format& format);

// Whether a format holds dates of this year: the Zaurus's two-digit years
// stand for 1969 to 2068, a Zaurus anniversary has no year, the others
// hold 1 to 9999.
bool HoldsYear(const Format& format, int year);

// Whether the format has an end of its own for a schedule entry; the
// Zaurus's ends on the start's date, or on the next day when earlier.
bool HoldsEndDate(const Format& format);

// Whether the format has a category (Organizer 97's ｶﾃｺﾞﾘ).
bool HoldsCategory(const Format& format);

// Appends the record line of `item` in `format`, without a line end.
// item.text and item.category are the fields as written, quoted; an item
// without an end ends when it starts; a task without 記入日 gets the run
// date in the Zaurus, and the no-date stamp in Organizer 97. With the
// PI-3000 flag, a Zaurus task gets no 期限日.
void AppendRecord(const Format& format, const Item& item, bool pi3000, const Date& run_date,
                  std::string& line);

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_RECORD_WRITER_H_
