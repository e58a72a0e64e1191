// The options that make the user's choices — --link, --type, --mode,
// --format and --input-format — with the words each takes, all read from the converter table
// and the output registry. --help, the completion script and the manual
// are made from these.
#ifndef MIRAVEL_CLI_CHOICE_OPTIONS_H_
#define MIRAVEL_CLI_CHOICE_OPTIONS_H_

#include <string>
#include <vector>

#include "request/settings.h"

namespace miravel {

struct ChoiceWord {
  std::string word;
  std::string meaning;  // what it stands for, shown beside it
};

struct ChoiceOption {
  std::string name;     // "--link"
  std::string what;     // "link software"
  std::vector<ChoiceWord> words;
  // Whether an entry's number (its place in the dialog's list) is taken
  // as well as its word.
  bool numbers;
  // Sets the option's setting from a value it takes; false for one it
  // does not take.
  bool (*set)(Settings& settings, const std::string& value);
};

const std::vector<ChoiceOption>& ChoiceOptions();

// The values an option takes: its words, then their numbers where it takes
// them; and joined as its usage shows them, "office|zdtran|0|1".
std::vector<std::string> Values(const ChoiceOption& option);
std::string ValuesText(const ChoiceOption& option);
// Its line in --help: "link software: office (0) or zdtran (1)".
std::string HelpText(const ChoiceOption& option);

}  // namespace miravel

#endif  // MIRAVEL_CLI_CHOICE_OPTIONS_H_
