// Lists the converters for bench/run, one a line: name, input format, and
// the miravel-convert options that choose it.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "convert/choices.h"
#include "convert/converters.h"

namespace {

// The lookup's result is dereferenced unchecked, so every value passed must have an entry among
// its type's choices.
template <class Value>
std::string_view Word(Value value) {
  return miravel::FindChoice(value)->word;
}

// The precision in printf's "%.*s" must be an int, and a string_view need not end in a null.
int Width(std::string_view s) { return static_cast<int>(s.size()); }

}  // namespace

int main(int argc, char** argv) {
  using namespace miravel;
  // No arguments are taken: a lone --help prints the usage to stdout and succeeds, anything else
  // prints it to stderr and exits with 64.
  if (argc > 1) {
    const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
    std::fputs("usage: list_converters\n"
               "Lists the converters, one a line: name, input format, and the miravel-convert\n"
               "options that choose it.\n",
               help ? stdout : stderr);
    return help ? 0 : 64;
  }
  for (const ConverterEntry& entry : kConverters) {
    const Converter* c = entry.converter;
    std::string_view link = Word(entry.link), type = Word(entry.data_type), mode = Word(entry.direction);
    // Only the name goes through a plain %s, so it has to be null-terminated.
    std::printf("%s %.*s --link=%.*s --type=%.*s --mode=%.*s\n", c->name, Width(c->input->key),
                c->input->key.data(), Width(link), link.data(), Width(type), type.data(), Width(mode),
                mode.data());
  }
  return 0;
}
