// The iCalendar export as libical makes it: every record a tree of
// libical's components and properties, then its text. Built for the
// tests alone, as the reference that the export, which writes the same
// text itself, must equal byte for byte.
#ifndef MIRAVEL_TESTS_LIBICAL_EXPORT_H_
#define MIRAVEL_TESTS_LIBICAL_EXPORT_H_

#include <cstdint>

#include "convert/converter.h"

namespace miravel::testing {

// ExportCalendar (ical/export.h), made by libical.
ConvertEnd LibicalExport(const Converter& converter, InputFile& input, OutputFile* output,
                         const ConvertOptions& options, std::int64_t& record_count);

}  // namespace miravel::testing

#endif  // MIRAVEL_TESTS_LIBICAL_EXPORT_H_
