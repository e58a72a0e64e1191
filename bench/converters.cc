// Lists the converters for bench/run, one a line: name, input format, and
// the miravel-convert options that choose it.
#include <cstdio>

#include "convert/converters.h"

int main() {
  using namespace miravel;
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
