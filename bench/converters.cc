// Lists the converters for bench/run, one a line: name, input format, and
// the miravel-convert options that choose it.
#include <cstdio>
#include <cstring>

#include "convert/converters.h"

int main(int argc, char** argv) {
  using namespace miravel;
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
    static constexpr const char* kLinks[] = {"office", "zdtran"};
    static constexpr const char* kTypes[] = {"schedule", "anniversary", "todo"};
    static constexpr const char* kModes[] = {"to-organizer", "to-zaurus"};
    std::printf("%s %.*s --link=%s --type=%s --mode=%s\n", c->name,
                static_cast<int>(c->input->key.size()), c->input->key.data(),
                kLinks[static_cast<int>(entry.link)], kTypes[static_cast<int>(entry.data_type)],
                kModes[static_cast<int>(entry.direction)]);
  }
  return 0;
}
