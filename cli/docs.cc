// miravel-convert-docs TEMPLATE OUTPUT: writes the command line's manual
// or completion script from its template, with the choices of the
// converter table and the output registry filled in where the template
// asks for them:
//   {{CHOICE_OPTIONS}}   the manual's entries of --link, --type, --mode, --format
//   {{WORDS --link}}     an option's words, space-separated
//   {{SYNOPSIS --link}}  the manual's synopsis of an option: [--link=office | zdtran]
//   {{EXIT_CODES}}       the outcome table's exit codes and their meanings
// Run by the build; a template that asks for anything else fails it.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>

#include "cli/choice_options.h"
#include "convert/choices.h"
#include "convert/converters.h"
#include "request/outcomes.h"
#include "request/outputs.h"

namespace miravel {
namespace {

// troff writes each - as \-.
std::string Troff(std::string text) {
  for (std::size_t i = 0; (i = text.find('-', i)) != std::string::npos; i += 2) text.insert(i, "\\");
  return text;
}

// What a link software serves: the data types of its converters.
std::string Serves(LinkFormat link) {
  std::string types;
  for (const Choice<DataType>& type : kDataTypes) {
    bool served = false;
    for (const ConverterEntry& e : kConverters) served = served || (e.link == link && e.data_type == type.value);
    if (served) types += (types.empty() ? "" : ", ") + std::string(type.meaning);
  }
  return " It serves " + types + ".";
}

template <class Value>
std::string Labels() {
  std::string text;
  for (const Choice<Value>& c : Choices(Value{})) {
    text += ".TP\n.B " + Troff(std::string(c.word)) + " (" + std::to_string(ChoiceIndex(c.value)) +
            ")\n" + std::string(c.meaning) + ": \"" + std::string(c.label) + "\" in the dialog.";
    if constexpr (std::is_same_v<Value, LinkFormat>) text += Serves(c.value);
    text += "\n";
  }
  return text;
}

// How an output's kind follows from its name where --format is not given.
std::string ByName() {
  std::string text = "Without it, OUTPUT's name tells:";
  for (const OutputEntry& e : Outputs().subspan(1)) {
    text += " a name that ends in " + std::string(e.suffix) + ", in any case, is " + std::string(e.word) + ";";
  }
  return text + " any other " + std::string(Outputs().front().word) +
         ". The option is for an OUTPUT of\n.B \\-\nand for\n.BR \\-\\-output\\-dir ,\n"
         "which then names each output after its input, with the suffix of the kind chosen.\n";
}

std::string ManualEntries() {
  std::string text;
  for (const ChoiceOption& option : ChoiceOptions()) {
    std::string values;
    for (const std::string& v : Values(option)) values += (values.empty() ? "" : " | ") + Troff(v);
    text += ".TP\n.BR " + Troff(option.name) + "= " + values + "\n";
    std::string what = option.what;
    what[0] = static_cast<char>(what[0] - 'a' + 'A');
    text += what + ":\n.RS\n";
    if (option.name == "--link") text += Labels<LinkFormat>();
    if (option.name == "--type") text += Labels<DataType>();
    if (option.name == "--mode") text += Labels<Direction>();
    if (!option.numbers) {
      for (const ChoiceWord& w : option.words) text += ".TP\n.B " + Troff(w.word) + "\n" + w.meaning + ".\n";
    }
    text += ".RE\n";
    if (option.name == "--format") text += ".IP\n" + ByName();
  }
  return text;
}

std::string Words(const std::string& name) {
  for (const ChoiceOption& option : ChoiceOptions()) {
    if (option.name != name) continue;
    std::string words;
    for (const ChoiceWord& w : option.words) words += (words.empty() ? "" : " ") + w.word;
    return words;
  }
  return {};
}

std::string Synopsis(const std::string& name) {
  for (const ChoiceOption& option : ChoiceOptions()) {
    if (option.name != name) continue;
    std::string words;
    for (const ChoiceWord& w : option.words) words += (words.empty() ? "" : " | ") + Troff(w.word);
    return ".RB [ " + Troff(option.name) + "=" + words + " ]";
  }
  return {};
}

std::string ExitCodes() {
  std::string text;
  for (const OutcomeRow& row : OutcomeTable()) {
    text += ".TP\n.B " + ExitCodeText(row) + "\n" + Troff(std::string(row.meaning)) + "\n";
  }
  return text;
}

bool Fill(std::string& text) {
  for (std::size_t at = 0; (at = text.find("{{", at)) != std::string::npos;) {
    std::size_t end = text.find("}}", at);
    if (end == std::string::npos) break;
    std::string marker = text.substr(at + 2, end - at - 2), value;
    end += 2;
    if (marker == "CHOICE_OPTIONS" || marker == "EXIT_CODES") {
      value = marker == "EXIT_CODES" ? ExitCodes() : ManualEntries();
      if (end < text.size() && text[end] == '\n') ++end;  // the marker's own line
    } else if (marker.rfind("WORDS ", 0) == 0) {
      value = Words(marker.substr(6));
    } else if (marker.rfind("SYNOPSIS ", 0) == 0) {
      value = Synopsis(marker.substr(9));
    }
    if (value.empty()) {
      std::fprintf(stderr, "miravel-convert-docs: nothing to fill in for {{%s}}\n", marker.c_str());
      return false;
    }
    text.replace(at, end - at, value);
    at += value.size();
  }
  return true;
}

}  // namespace
}  // namespace miravel

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: miravel-convert-docs TEMPLATE OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string filled = text.str();
  if (!in || !miravel::Fill(filled)) return 1;
  std::ofstream out(argv[2], std::ios::binary);
  out << filled;
  out.close();
  return out ? 0 : 1;
}
