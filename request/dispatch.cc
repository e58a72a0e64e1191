#include "request/dispatch.h"

#include "convert/anniversary.h"
#include "convert/schedule.h"
#include "convert/todo.h"

namespace miravel {
namespace {

struct Row {
  int link_soft;
  int mode;
  int data_type;
  const Converter* converter;
};

const Row kTable[] = {
    {0, 0, 0, &ScheduleZaurusToOrganizer},
    {0, 0, 1, &AnniversaryZaurusToOrganizer},
    {0, 0, 2, &ToDoZaurusToOrganizer},
    {0, 1, 0, &ScheduleOrganizerToZaurus},
    {0, 1, 1, &AnniversaryOrganizerToZaurus},
    {0, 1, 2, &ToDoOrganizerToZaurus},
    {1, 0, 0, &ScheduleZdtranToOrganizer},
    {1, 1, 0, &ScheduleOrganizerToZdtran},
};

}  // namespace

const Converter* FindConverter(int link_soft, int mode, int data_type) {
  int link = link_soft == 0 ? 0 : 1;
  int direction = mode == 0 ? 0 : 1;
  for (const Row& row : kTable) {
    if (row.link_soft == link && row.mode == direction &&
        row.data_type == data_type) {
      return row.converter;
    }
  }
  return nullptr;
}

}  // namespace miravel
