// The conversion settings: everything one request needs to know, as the
// dialog's controls or the command line's options give them.
#ifndef MIRAVEL_REQUEST_SETTINGS_H_
#define MIRAVEL_REQUEST_SETTINGS_H_

#include <string>

namespace miravel {

struct Settings {
  // Index in the link software list: -1 none, 0 ｵﾌｨｽﾃﾞforｻﾞｳﾙｽVer.2.0,
  // 1 ZDTRAN ("ZDTARN").
  int link_soft = -1;
  // Index in the data type list: -1 none, 0 schedule, 1 anniversary,
  // 2 action list.
  int data_type = -1;
  // -1 none, 0 Zaurus to Organizer 97, 1 Organizer 97 to Zaurus.
  int mode = -1;
  // The platform's own file-name bytes, used exactly as given.
  std::string input_path;
  std::string output_path;
  bool pi3000 = false;
  // What the output is written as: chosen by its name (iCalendar for a name
  // that ends in .ics, in any case), or CSV or iCalendar whatever its name.
  enum class Output { kByName, kCsv, kCalendar };
  Output output_as = Output::kByName;
};

}  // namespace miravel

#endif  // MIRAVEL_REQUEST_SETTINGS_H_
