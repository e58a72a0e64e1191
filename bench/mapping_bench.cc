// Nanoseconds per record of each converter's per-record path: the comma
// count and split, and the building of the output line, without file I/O.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <map>
#include <string_view>

#include "convert/converters.h"

namespace miravel {
namespace {

// Shift-JIS records, escaped so that this file needs no converter.
const std::string kKaigi = "\"\x89\xEF\x8B\x63\x82\xCC\x8F\x80\x94\xF5\"";  // "会議の準備"

void BM_Record(benchmark::State& state, const Converter* converter, std::string line) {
  line += '\n';
  RecordContext context;
  context.run_date = FromCalendar({1997, 3, 9});
  std::size_t room = line.size() + LineBuilder::kMaxGrowth;
  std::unique_ptr<char[]> buffer(new char[room]);
  Record record;
  for (auto _ : state) {
    benchmark::DoNotOptimize(line.data());
    if (!record.Split(line, converter->input->record_commas)) state.SkipWithError("split");
    LineBuilder out(buffer.get(), room);
    converter->build(record, context, out);
    benchmark::DoNotOptimize(out.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}

const std::string kStamp = "\"1997-03-15 10:00:00.000000000\"";

// One typical record of each input format.
std::string SampleRecord(const Format& format) {
  const std::map<std::string_view, std::string> records = {
      {"zaurus-schedule", "\" \",\" \"," + kKaigi + ",97/03/15,10:00:00,11:00:00,\"0\""},
      {"organizer-schedule", "1,\"\"," + kStamp + "," + kStamp + "," + kKaigi + ",\"\",\"\",0"},
      {"zdtran-schedule", "\"D\",\"*\",\"199703152330  \",\"199703160100  \",,\" \"," + kKaigi},
      {"zaurus-anniversary", "\"Y\",04/05/03," + kKaigi},
      {"organizer-anniversary", "1,\"\"," + kStamp + "," + kKaigi + ",\"\",\"\",1,"},
      {"zaurus-todo", "\" \",\"Y\",\"\x82\x60\"," + kKaigi + ",97/03/20,97/03/25,97/03/14"},
      {"organizer-todo", "0,\"\"," + kStamp + "," + kStamp + "," + kKaigi +
                             ",\"\",\"\",\"\x97\x44\x90\xE6\x8F\x87\x88\xCA 2\"," + kStamp +
                             ",\"\x8F\x49\x97\xB9\""},
  };
  return records.at(format.key);
}

const bool kRegistered = [] {
  for (const ConverterEntry& entry : kConverters) {
    const Converter* c = entry.converter;
    benchmark::RegisterBenchmark(c->name, BM_Record, c, SampleRecord(*c->input));
  }
  return true;
}();

}  // namespace
}  // namespace miravel

BENCHMARK_MAIN();
