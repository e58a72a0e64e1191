/*
 * Turns the request's plain numbers into a link format and a direction, then searches the
 * converter table in order for the first entry that matches both and the data type.
 */
#include "request/dispatch.h"

#include "convert/converters.h"

namespace miravel {

const Converter* FindConverter(int link_soft, int mode, int data_type) {
  LinkFormat link = link_soft == 0 ? LinkFormat::kOffice : LinkFormat::kZdtran;
  Direction direction = mode == 0 ? Direction::kToOrganizer : Direction::kToZaurus;
  for (const ConverterEntry& entry : kConverters) {
    // Compared as integers, a data_type outside the enum simply matches no entry and ends in null.
    if (entry.link == link && entry.direction == direction &&
        static_cast<int>(entry.data_type) == data_type) {
      return entry.converter;
    }
  }
  return nullptr;
}

}  // namespace miravel
