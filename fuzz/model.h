// A model of the records of every format, written from the formats
// themselves and not from the converters: an entry's values, and the line
// each format writes them as. A converter fuzzed on lines rendered from an
// entry must give the line the output format renders from the same entry,
// less what that format cannot carry.
#ifndef MIRAVEL_FUZZ_MODEL_H_
#define MIRAVEL_FUZZ_MODEL_H_

#include <optional>
#include <span>
#include <string>

#include "convert/formats.h"
#include "fuzz/fuzz_util.h"

namespace miravel::fuzz {

struct DateTime {
  int year, month, day, hour, minute, second;
};

struct Entry {
  bool secret = false;
  std::string text;  // quoted, Shift-JIS, without commas or line ends
  DateTime start{}, end{};
  // Action lists: dates at midnight, each there or not.
  std::optional<DateTime> written, due, dealt;
  int priority = 0;  // row of the priority table, 0 to 3
  bool done = false;
};

struct Run {
  bool pi3000 = false;
  DateTime run_date{1997, 3, 9, 0, 0, 0};
};

// An entry that `from` can hold and that converts to `to` without a choice
// left to the converter: one date for a Zaurus schedule, no seconds in a
// ZDTRAN one, years whose century the two-digit year tells.
Entry Generate(Bytes& bytes, const Format& from, const Format& to);

// What is left of an entry once it is written in `format` by a conversion.
Entry Carried(Entry entry, const Format& format, const Run& run);

// The entry's record line in `format`, without its line end.
std::string Render(const Entry& entry, const Format& format);

// Whether the model knows every one of these formats.
bool ModelsEveryFormat(std::span<const Format* const> formats);

}  // namespace miravel::fuzz

#endif  // MIRAVEL_FUZZ_MODEL_H_
