// The conversion settings: everything one request needs to know, as the
// dialog's controls or the command line's options give them.
#ifndef MIRAVEL_REQUEST_SETTINGS_H_
#define MIRAVEL_REQUEST_SETTINGS_H_

#include <optional>
#include <string>

#include "convert/choices.h"
#include "request/outputs.h"

namespace miravel {

struct Settings {
  // Each none until one is chosen.
  std::optional<LinkFormat> link;
  std::optional<DataType> data_type;
  std::optional<Direction> direction;
  // The platform's own file-name bytes, used exactly as given.
  std::string input_path;
  std::string output_path;
  bool pi3000 = false;
  // What the input is read as; none: as its name tells (Inputs().For).
  std::optional<InputKind> input_kind;
  // What the output is written as; none: as its name tells (Outputs().For).
  std::optional<OutputKind> output_kind;
  // The time zone and days of a calendar (CalendarOptions); the dialog
  // leaves them as they are.
  CalendarOptions calendar;
};

}  // namespace miravel

#endif  // MIRAVEL_REQUEST_SETTINGS_H_
