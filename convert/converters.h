// Every converter there is, in one table, with the link software, data
// type and direction it serves, and every format they read and write. The
// dispatch, the fronts, the tests, the benchmarks and the fuzzers all take
// theirs from here: a new converter is its line builder, in the source of
// its data type, and one row. (What the request refuses is its own:
// request/refusals.h.)
#ifndef MIRAVEL_CONVERT_CONVERTERS_H_
#define MIRAVEL_CONVERT_CONVERTERS_H_

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "convert/choices.h"
#include "convert/converter.h"

namespace miravel {

// The line builders, in the sources of their data types.
namespace schedule_lines {
void ZaurusToOrganizer(const Record& r, const RecordContext& context, LineBuilder& out);
void OrganizerToZaurus(const Record& r, const RecordContext& context, LineBuilder& out);
void ZdtranToOrganizer(const Record& r, const RecordContext& context, LineBuilder& out);
void OrganizerToZdtran(const Record& r, const RecordContext& context, LineBuilder& out);
}  // namespace schedule_lines
namespace anniversary_lines {
void ZaurusToOrganizer(const Record& r, const RecordContext& context, LineBuilder& out);
void OrganizerToZaurus(const Record& r, const RecordContext& context, LineBuilder& out);
}  // namespace anniversary_lines
namespace action_list_lines {
void ZaurusToOrganizer(const Record& r, const RecordContext& context, LineBuilder& out);
// Reads the PI-3000 flag and the run date.
void OrganizerToZaurus(const Record& r, const RecordContext& context, LineBuilder& out);
}  // namespace action_list_lines

// The converters, named as they were first named: the action list's are
// ToDo's, for the Organizer 97 ToDo files on their other side.
// clang-format off
inline constexpr Converter ScheduleZaurusToOrganizer = ConverterOf<schedule_lines::ZaurusToOrganizer>("ScheduleZaurusToOrganizer", kZaurusScheduleFormat, kOrganizerScheduleFormat);
inline constexpr Converter ScheduleOrganizerToZaurus = ConverterOf<schedule_lines::OrganizerToZaurus>("ScheduleOrganizerToZaurus", kOrganizerScheduleFormat, kZaurusScheduleFormat);
inline constexpr Converter ScheduleZdtranToOrganizer = ConverterOf<schedule_lines::ZdtranToOrganizer>("ScheduleZdtranToOrganizer", kZdtranScheduleFormat, kOrganizerScheduleFormat);
inline constexpr Converter ScheduleOrganizerToZdtran = ConverterOf<schedule_lines::OrganizerToZdtran>("ScheduleOrganizerToZdtran", kOrganizerScheduleFormat, kZdtranScheduleFormat);
inline constexpr Converter AnniversaryZaurusToOrganizer = ConverterOf<anniversary_lines::ZaurusToOrganizer>("AnniversaryZaurusToOrganizer", kZaurusAnniversaryFormat, kOrganizerAnniversaryFormat);
inline constexpr Converter AnniversaryOrganizerToZaurus = ConverterOf<anniversary_lines::OrganizerToZaurus>("AnniversaryOrganizerToZaurus", kOrganizerAnniversaryFormat, kZaurusAnniversaryFormat);
inline constexpr Converter ToDoZaurusToOrganizer = ConverterOf<action_list_lines::ZaurusToOrganizer>("ToDoZaurusToOrganizer", kZaurusActionListFormat, kOrganizerToDoFormat);
inline constexpr Converter ToDoOrganizerToZaurus = ConverterOf<action_list_lines::OrganizerToZaurus>("ToDoOrganizerToZaurus", kOrganizerToDoFormat, kZaurusActionListFormat, true);
// clang-format on

struct ConverterEntry {
  LinkFormat link;
  DataType data_type;
  Direction direction;
  const Converter* converter;
};

namespace converters_internal {
using enum LinkFormat;
using enum DataType;
using enum Direction;
inline constexpr auto kList = std::to_array<ConverterEntry>({
    {kOffice, kSchedule, kToOrganizer, &ScheduleZaurusToOrganizer},
    {kOffice, kSchedule, kToZaurus, &ScheduleOrganizerToZaurus},
    {kZdtran, kSchedule, kToOrganizer, &ScheduleZdtranToOrganizer},
    {kZdtran, kSchedule, kToZaurus, &ScheduleOrganizerToZdtran},
    {kOffice, kAnniversary, kToOrganizer, &AnniversaryZaurusToOrganizer},
    {kOffice, kAnniversary, kToZaurus, &AnniversaryOrganizerToZaurus},
    {kOffice, kActionList, kToOrganizer, &ToDoZaurusToOrganizer},
    {kOffice, kActionList, kToZaurus, &ToDoOrganizerToZaurus},
});

// Record::Split holds the records of every format of the table. (A
// converter cannot be made without its formats and line builder, nor a
// format without any piece of its entry.)
constexpr bool SplitHoldsEveryRecord() {
  for (const ConverterEntry& e : kList) {
    if (e.converter->input->record_commas >= Record::kMaxFields ||
        e.converter->output->record_commas >= Record::kMaxFields) {
      return false;
    }
  }
  return true;
}
static_assert(SplitHoldsEveryRecord(), "a format with more fields than Record::Split holds");

// Every row's link software, data type and direction is an entry of its
// list, with the words and labels that the fronts show for it.
constexpr bool EveryRowIsChosen() {
  for (const ConverterEntry& e : kList) {
    if (ChoiceIndex(e.link) < 0 || ChoiceIndex(e.data_type) < 0 || ChoiceIndex(e.direction) < 0) return false;
  }
  return true;
}
static_assert(EveryRowIsChosen(), "a row whose choice is no entry of its list");

// And every entry of each list has a row: a choice that no converter
// serves would be offered only to be told it is not supported.
template <class Value>
constexpr bool Served(Value ConverterEntry::*of) {
  for (const Choice<Value>& c : Choices(Value{})) {
    bool served = false;
    for (const ConverterEntry& e : kList) served = served || e.*of == c.value;
    if (!served) return false;
  }
  return true;
}
static_assert(Served(&ConverterEntry::link) && Served(&ConverterEntry::data_type) &&
                  Served(&ConverterEntry::direction),
              "a choice that no converter serves");

// The formats of the rows, inputs and outputs, each once, in the order the
// rows name them first; and how many of them there are.
constexpr auto EachFormat() {
  std::array<const Format*, 2 * kList.size()> formats{};
  std::size_t n = 0;
  for (const ConverterEntry& e : kList) {
    for (const Format* format : {e.converter->input, e.converter->output}) {
      bool seen = false;
      for (std::size_t i = 0; i < n; ++i) seen = seen || formats[i]->key == format->key;
      if (!seen) formats[n++] = format;
    }
  }
  return std::pair{formats, n};
}
inline constexpr auto kFormatList = [] {
  constexpr auto each = EachFormat();
  std::array<const Format*, each.second> formats{};
  for (std::size_t i = 0; i < each.second; ++i) formats[i] = each.first[i];
  return formats;
}();
}  // namespace converters_internal

inline constexpr const auto& kConverters = converters_internal::kList;
// Every format that a converter reads or writes.
inline constexpr const auto& kFormats = converters_internal::kFormatList;

static_assert([] {
  for (const Format* f : kFormats) {
    if (!ColumnsNameEachField(*f)) return false;
  }
  return true;
}(), "a format whose columns do not name the fields of its header line");

// This build's own entry of a format that another build of the same
// sources hands it: a module loaded apart from the program holds copies of
// its own of the formats and their code, and works with those. Found by
// its key; a format that no entry has is taken as it is given.
constexpr const Format& OwnFormat(const Format& given) {
  for (const Format* f : kFormats) {
    if (f->key == given.key) return *f;
  }
  return given;
}

// The row that serves the combination, or null.
constexpr const ConverterEntry* FindConverter(LinkFormat link, Direction direction, DataType type) {
  for (const ConverterEntry& e : kConverters) {
    if (e.link == link && e.direction == direction && e.data_type == type) return &e;
  }
  return nullptr;
}

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_CONVERTERS_H_
