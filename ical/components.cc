#include "ical/components.h"

#include <algorithm>
#include <array>
#include <optional>

#include "miravel_version.h"

namespace miravel::ical {
namespace {

// A component whose room is up to this is built in the output's buffer;
// a longer one (texts of kilobytes) apart, then written.
constexpr std::size_t kInBuffer = 16 * 1024;
// The priorities of rows 1 to 3 of the priority table; row 4 has none.
constexpr char kPriorities[] = {'1', '3', '5'};

char* Put(char* out, std::string_view s) {
  std::memcpy(out, s.data(), s.size());
  return out + s.size();
}

// The two digits of every number from 0 to 99.
constexpr auto kPairs = [] {
  std::array<char, 200> pairs{};
  for (int n = 0; n < 100; ++n) {
    pairs[2 * n] = static_cast<char>('0' + n / 10);
    pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
  }
  return pairs;
}();

char* PutTwo(char* out, int n) {
  std::memcpy(out, &kPairs[2 * static_cast<unsigned>(n)], 2);
  return out + 2;
}

// Years 1 to 9999, as every date read is.
char* PutDate(char* out, const Date& d) {
  out = PutTwo(out, d.year / 100);
  out = PutTwo(out, d.year % 100);
  out = PutTwo(out, d.month);
  return PutTwo(out, d.day);
}

char* PutDateTime(char* out, const DateTime& t) {
  out = PutDate(out, t.date);
  *out++ = 'T';
  out = PutTwo(out, t.hour);
  out = PutTwo(out, t.minute);
  return PutTwo(out, t.second);
}

char* PutUtc(char* out, std::string_view name, const DateTime& t) {
  out = PutDateTime(Put(out, name), t);
  return Put(out, "Z\r\n");
}

char* PutDay(char* out, std::string_view name, const Date& d) { return Put(PutDate(Put(out, name), d), "\r\n"); }

}  // namespace

ComponentWriter::ComponentWriter(const ExportZone* zone, Date stamped) : zone_(zone), stamp_(Instant(stamped)) {}

DateTime ComponentWriter::Instant(const Date& d) const {
  if (zone_ == nullptr) return {d, 12, 0, 0};
  return AddSeconds({d, 0, 0, 0}, -zone_->midnight_offset(zone_->zone, d.year, d.month, d.day));
}

void ComponentWriter::Head(OutputFile& output) {
  char line[TextRoom(64)];
  char* const end = folder_.End(line, Put(line, "PRODID:-//Miravel//Miravel " MIRAVEL_VERSION "//JA"));
  output.Write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n");
  output.Write({line, static_cast<std::size_t>(end - line)});
  output.Write("CALSCALE:GREGORIAN\r\n");
  if (zone_ != nullptr) output.Write(zone_->vtimezone);
}

void ComponentWriter::Component(const Item& item, std::uint64_t hash, std::int64_t number,
                                OutputFile& output) {
  const std::size_t room = FixedRoom() + TextRoom(item.text.size()) + TextRoom(item.category.size());
  if (room <= kInBuffer) {
    const OutputFile::LineRoom in = output.ReserveLine(room);
    if (static_cast<std::size_t>(in.limit - in.begin) >= room) {
      output.KeepBuilt(static_cast<std::size_t>(PutComponent(item, hash, number, in.begin) - in.begin));
      return;
    }
  }
  long_component_.resize(room);
  char* begin = long_component_.data();
  output.Write({begin, static_cast<std::size_t>(PutComponent(item, hash, number, begin) - begin)});
}

char* ComponentWriter::PutText(std::string_view name, std::string_view field, bool list, char* out) {
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') field = field.substr(1, field.size() - 2);
  if (field.empty() && list) return out;
  char* const line = out;
  return folder_.End(line, PutTextValue(field, list, Put(out, name)));
}

char* ComponentWriter::PutComponent(const Item& item, std::uint64_t hash, std::int64_t number, char* out) {
  auto at_time = [&](std::string_view name, const DateTime& t) {
    if (zone_ == nullptr) return Put(PutDateTime(Put(Put(out, name), ":"), t), "\r\n");
    if (zone_->utc) return Put(PutDateTime(Put(Put(out, name), ":"), t), "Z\r\n");
    char* const line = out;
    return folder_.End(line, PutDateTime(Put(Put(Put(Put(out, name), ";"), zone_->parameter), ":"), t));
  };
  const bool task = item.kind == Item::Kind::kTask;
  std::optional<DateTime> completed;
  if (task && item.done && item.dealt) completed = Instant(*item.dealt);
  const DateTime stamp = std::max(stamp_, completed.value_or(DateTime{}));

  out = Put(out, task ? "BEGIN:VTODO\r\nUID:" : "BEGIN:VEVENT\r\nUID:");
  out = Put(uids_.Next(hash, number, out), "\r\n");
  out = PutUtc(out, "DTSTAMP:", stamp);
  out = Put(out, item.secret ? "CLASS:PRIVATE\r\n" : "CLASS:PUBLIC\r\n");
  out = PutText("SUMMARY:", item.text, false, out);
  out = PutText("CATEGORIES:", item.category, true, out);
  switch (item.kind) {
    case Item::Kind::kEvent:
      // Whole days are an all-day event, which ends on the day after the
      // last; the last day of 9999 has none, and such an entry keeps its
      // times.
      if (item.last_day) {
        const Date after_last = DateOfDay(DayNumber(*item.last_day) + 1);
        if (after_last.year <= 9999) {
          out = PutDay(out, "DTSTART;VALUE=DATE:", item.start.date);
          return Put(PutDay(out, "DTEND;VALUE=DATE:", after_last), "END:VEVENT\r\n");
        }
      }
      out = at_time("DTSTART", item.start);
      if (item.end) out = at_time("DTEND", *item.end);
      return Put(out, "END:VEVENT\r\n");
    case Item::Kind::kAnniversary: {
      out = PutDay(out, "DTSTART;VALUE=DATE:", item.day);
      // A date's event lasts that day; the last day of 9999 has no next
      // day to write, and needs none.
      const Date next = DateOfDay(DayNumber(item.day) + 1);
      if (next.year <= 9999) out = PutDay(out, "DTEND;VALUE=DATE:", next);
      if (item.yearly) out = Put(out, "RRULE:FREQ=YEARLY\r\n");
      return Put(out, "TRANSP:TRANSPARENT\r\nEND:VEVENT\r\n");
    }
    case Item::Kind::kTask:
      // A start no earlier than the due date has no place in a task.
      if (item.written && (!item.due || *item.written < *item.due)) {
        out = PutDay(out, "DTSTART;VALUE=DATE:", *item.written);
      }
      if (item.due) out = PutDay(out, "DUE;VALUE=DATE:", *item.due);
      out = Put(out, item.done ? "STATUS:COMPLETED\r\n" : "STATUS:NEEDS-ACTION\r\n");
      if (completed) out = PutUtc(out, "COMPLETED:", *completed);
      if (item.priority_row < 3) {
        out = Put(out, "PRIORITY:");
        *out++ = kPriorities[item.priority_row];
        out = Put(out, "\r\n");
      }
      break;
  }
  return Put(out, "END:VTODO\r\n");
}

}  // namespace miravel::ical
