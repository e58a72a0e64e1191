/*
 * Builds one table of command-line options from the choice lists and the Outputs() and Inputs()
 * registries, and renders its entries as text. Each entry pairs the words it takes with a setter
 * that writes one field of Settings, or returns false and leaves that field as it was. The
 * argument parser calls the setters, while usage, help and manual text come from the same entries.
 */
#include "cli/choice_options.h"

#include "convert/choices.h"
#include "request/outputs.h"

namespace miravel {
namespace {

template <class Value>
bool SetChoice(std::optional<Value>& target, const std::string& value) {
  if (std::optional<Value> named = ChoiceNamed<Value>(value)) {
    target = named;
    return true;
  }
  // A number is the entry's place in the dialog's list, written plainly.
  if (value.empty() || value.size() > 2 || value.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  // Only one or two digits get this far, so std::stoi can neither throw nor overflow: "07" reads
  // as 7, while "-1" and "1x" were refused above.
  std::optional<Value> at = ChoiceAt<Value>(std::stoi(value));
  if (at) target = at;
  return at.has_value();
}

template <class Value>
ChoiceOption OptionOf(std::string name, std::string what, bool (*set)(Settings&, const std::string&)) {
  ChoiceOption option{std::move(name), std::move(what), {}, true, set};
  // Value{} only selects the list. Its order must be kept, because Values and HelpText print a
  // word's index as its number.
  for (const Choice<Value>& c : Choices(Value{})) {
    option.words.push_back({std::string(c.word), std::string(c.meaning)});
  }
  return option;
}

bool SetFormat(Settings& s, const std::string& value) {
  const OutputEntry* entry = Outputs().Named(value);
  if (entry != nullptr) s.output_kind = entry->kind;
  return entry != nullptr;
}

bool SetInputFormat(Settings& s, const std::string& value) {
  const InputEntry* entry = Inputs().Named(value);
  if (entry != nullptr) s.input_kind = entry->kind;
  return entry != nullptr;
}

// UsageText in cli/main.cc inserts further options after the third entry, so a change of order
// here moves them in the usage text.
std::vector<ChoiceOption> MakeOptions() {
  std::vector<ChoiceOption> options = {
      OptionOf<LinkFormat>("--link", "link software",
                           [](Settings& s, const std::string& v) { return SetChoice(s.link, v); }),
      OptionOf<DataType>("--type", "data type",
                         [](Settings& s, const std::string& v) { return SetChoice(s.data_type, v); }),
      OptionOf<Direction>("--mode", "direction",
                          [](Settings& s, const std::string& v) { return SetChoice(s.direction, v); }),
  };
  ChoiceOption format{"--format", "what the output is written as", {}, false, SetFormat};
  for (const OutputEntry& e : Outputs()) format.words.push_back({std::string(e.word), std::string(e.meaning)});
  options.push_back(std::move(format));
  ChoiceOption input{"--input-format", "what the input is read as", {}, false, SetInputFormat};
  for (const InputEntry& e : Inputs()) input.words.push_back({std::string(e.word), std::string(e.meaning)});
  options.push_back(std::move(input));
  return options;
}

}  // namespace

// Built on the first call and kept until exit; the parser's callbacks hold references to its
// elements.
const std::vector<ChoiceOption>& ChoiceOptions() {
  static const std::vector<ChoiceOption> options = MakeOptions();
  return options;
}

std::vector<std::string> Values(const ChoiceOption& option) {
  std::vector<std::string> values;
  for (const ChoiceWord& w : option.words) values.push_back(w.word);
  for (std::size_t i = 0; option.numbers && i < option.words.size(); ++i) values.push_back(std::to_string(i));
  return values;
}

std::string ValuesText(const ChoiceOption& option) {
  std::string text;
  for (const std::string& v : Values(option)) text += (text.empty() ? "" : "|") + v;
  return text;
}

std::string HelpText(const ChoiceOption& option) {
  std::string text = option.what + ": ";
  for (std::size_t i = 0; i < option.words.size(); ++i) {
    const std::string& word = option.words[i].word;
    // Testing i == 0 first keeps a single word free of " or "; three words join as "a, b or c",
    // each followed by its parenthesis.
    text += (i == 0 ? "" : i + 1 == option.words.size() ? " or " : ", ") + word;
    // Gives "word (0, meaning)" where numbers are taken, otherwise "word (meaning)".
    text += " (" + (option.numbers ? std::to_string(i) + ", " : std::string()) +
            option.words[i].meaning + ")";
  }
  return text;
}

}  // namespace miravel
