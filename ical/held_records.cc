#include "ical/held_records.h"

#include <algorithm>
#include <climits>
#include <tuple>

#include "convert/frame.h"
#include "convert/record_writer.h"

namespace miravel::ical {

using namespace approximation;

static_assert(kRecordLineLimit < 256, "a line's length is held in a byte");

void HeldRecords::Add(std::int64_t when, std::uint64_t instance, std::string_view line, std::uint64_t source_line,
                      unsigned approximations) {
  pending_.push_back({when, instance, lines_.Add(line),
                      static_cast<std::uint32_t>(std::min<std::uint64_t>(source_line, UINT32_MAX)),
                      static_cast<std::uint8_t>(line.size()), static_cast<std::uint8_t>(approximations)});
}

Status HeldRecords::WriteSorted(OutputFile* output, const ConvertOptions& options, const RunStop& stop,
                                std::string* remark, std::int64_t& written) {
  // Instances that a component of their own overrides give way to it.
  std::vector<Pending>& records = pending_;
  records.erase(std::remove_if(records.begin(), records.end(),
                               [&](const Pending& p) { return p.instance != 0 && overridden_.count(p.instance) != 0; }),
                records.end());
  // Equal starts keep the calendar's order, which their lines were kept in.
  std::sort(records.begin(), records.end(), [](const Pending& a, const Pending& b) {
    return std::tie(a.when, a.offset) < std::tie(b.when, b.offset);
  });
  std::uint64_t counts[std::size(kReasons)] = {};
  std::uint64_t approximated = 0;
  written = 0;
  for (const Pending& p : records) {
    if (stop()) return stop.status();
    std::string_view line = lines_.At(p.offset, p.length);
    if (output != nullptr) output->WriteLine(line);
    ++written;
    if (p.approximations == 0) continue;
    ++approximated;
    std::string words, detail;
    for (std::size_t i = 0; i < std::size(kReasons); ++i) {
      if ((p.approximations & kReasons[i].bit) == 0) continue;
      ++counts[i];
      words += (words.empty() ? "" : ",") + std::string(kReasons[i].word);
      detail += (detail.empty() ? "" : "、") + std::string(kReasons[i].text);
    }
    if (!options.report) continue;
    if (Status s = options.report({p.source_line, written, -1, -1, line, words, detail, true}); !s.ok()) return s;
  }
  remark->clear();
  if (approximated > 0) {
    std::string why;
    for (std::size_t i = 0; i < std::size(kReasons); ++i) {
      if (counts[i] > 0) why += (why.empty() ? "" : "、") + std::string(kReasons[i].text) + std::to_string(counts[i]);
    }
    *remark = std::to_string(approximated) + "データは近い形で書きました（" + why + "）。";
  }
  return {};
}

}  // namespace miravel::ical
