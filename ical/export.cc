#include "ical/export.h"

#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>

#include "convert/cp932.h"
#include "convert/frame.h"
#include "convert/item.h"
#include "ical/calendar.h"
#ifdef MIRAVEL_CALENDAR_MODULE
#include "platform/module.h"
#endif

namespace miravel {
namespace {

// Loaded at the first call, once for the process; null where the module
// cannot be loaded. A build whose libical is static has it linked in.
const ical::CalendarFunctions* Calendar() {
#ifdef MIRAVEL_CALENDAR_MODULE
  static const ical::CalendarFunctions* const functions = [] {
    using Entry = const ical::CalendarFunctions* (*)();
    auto entry = reinterpret_cast<Entry>(ModuleFunction(MIRAVEL_CALENDAR_MODULE, ical::kCalendarFunctions));
    return entry != nullptr ? entry() : nullptr;
  }();
  return functions;
#else
  return ical::miravel_calendar_functions();
#endif
}

// Writes what the module makes to the output. What the writing throws
// waits until the module has returned, as nothing thrown may cross it;
// a module that could not make its text ran out of memory.
template <class Make>
void WriteMade(OutputFile& output, Make make) {
  struct Sink {
    OutputFile& output;
    std::exception_ptr failed;
  } sink{output, nullptr};
  bool made = make(ical::TextSink{&sink, [](void* to, const char* bytes, std::size_t n) {
                                    Sink& s = *static_cast<Sink*>(to);
                                    if (s.failed) return;
                                    try {
                                      s.output.Write({bytes, n});
                                    } catch (...) {
                                      s.failed = std::current_exception();
                                    }
                                  }});
  if (sink.failed) std::rethrow_exception(sink.failed);
  if (!made) throw std::bad_alloc();
}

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
  CalendarWriter(const Format& format, const ConvertOptions& options)
      : format_(format), options_(options) {}

  void Begin(OutputFile* output) {
    if (output == nullptr) return;
    CalendarDate d = options_.run_date();
    stamped_ = {d.year, d.month, d.day};
    WriteMade(*output, Calendar()->head);
  }

  bool Take(const Record& record, OutputFile* output) {
    std::optional<Item> item = format_.read_item(record);
    if (!item) return false;
    if (output == nullptr) return true;
    ical::ComponentInfo info{Uid(WithoutLineEnd(record.line()), ++number_),
                             DecodeCp932(Unquoted(item->text)), stamped_};
    WriteMade(*output, [&](ical::TextSink sink) { return Calendar()->component(*item, info, sink); });
    return true;
  }

  void End(OutputFile* output) {
    if (output != nullptr) output->Write(ical::CalendarTail());
  }

 private:
  const Format& format_;
  const ConvertOptions& options_;
  Date stamped_{};
  std::int64_t number_ = 0;
};

}  // namespace

ConvertResult ExportCalendar(const Converter& converter, InputFile& input, OutputFile* output,
                             const ConvertOptions& options, std::int64_t& record_count) {
  if (Calendar() == nullptr) throw std::logic_error("the iCalendar module did not load");
  CalendarWriter writer(*converter.input, options);
  return RunFrame(*converter.input, input, output, options, record_count, writer);
}

// The module is loaded here, when an export is asked for.
bool CalendarExportBuilt() { return Calendar() != nullptr; }

}  // namespace miravel
