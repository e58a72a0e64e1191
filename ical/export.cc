#include "ical/export.h"

#include <cstdio>

#include "convert/frame.h"
#include "ical/calendar.h"
#include "ical/item.h"

namespace miravel {
namespace {

// FNV-1a: the same record gives the same value on every platform.
std::uint64_t Hash(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

// A UID stable across runs of one file and distinct for identical
// records: the record's bytes and its place in the file.
std::string Uid(std::string_view line, std::int64_t number) {
  char uid[64];
  std::snprintf(uid, sizeof uid, "%016llx-%lld@miravel", static_cast<unsigned long long>(Hash(line)),
                static_cast<long long>(number));
  return uid;
}

class CalendarWriter {
 public:
  CalendarWriter(const Format& format, const ExportOptions& options)
      : format_(format), options_(options) {}

  void Begin(OutputFile& output) { output.Write(ical::CalendarHead()); }

  bool Take(const Record& record, OutputFile& output) {
    std::optional<ical::Item> item = ical::ReadItem(format_, record);
    if (!item) return false;
    ical::ComponentInfo info{Uid(WithoutLineEnd(record.line()), ++number_),
                             options_.env->DecodeCp932(ical::Unquoted(item->text)),
                             {options_.run_date.year, options_.run_date.month, options_.run_date.day}};
    output.Write(ical::Component(*item, info));
    return true;
  }

  void End(OutputFile& output) { output.Write(ical::CalendarTail()); }

 private:
  const Format& format_;
  const ExportOptions& options_;
  std::int64_t number_ = 0;
};

}  // namespace

ConvertResult ExportCalendar(const Format& format, InputFile& input, OutputFile& output,
                             const ExportOptions& options, std::int64_t& record_count) {
  CalendarWriter writer(format, options);
  return RunFrame(format, input, output, options.interruption, record_count, writer);
}

bool CalendarExportBuilt() { return true; }

}  // namespace miravel
