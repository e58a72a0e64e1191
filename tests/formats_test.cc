#include "convert/formats.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "convert/converters.h"
#include "convert/cp932.h"
#include "convert/io/file.h"
#include "convert/json_lines.h"
#include "convert/line_builder.h"
#include "convert/record_writer.h"
#include "convert/sjis_literal.h"
#include "tests/test_util.h"

namespace miravel {
namespace {

std::string Utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// The compiler's Shift-JIS for the formats' texts is the code page's, for
// every character it knows.
TEST(FormatsTest, HeaderTextsAreEncodedAsTheCodePageDoes) {
  std::set<char32_t> known;
  for (const sjis_internal::Pair& p : sjis_internal::kTable) known.insert(p.code_point);
  for (char32_t c = 0x20; c < 0x7F; ++c) known.insert(c);
  for (char32_t c = 0xFF61; c <= 0xFF9F; ++c) known.insert(c);
  for (char32_t c = 0x3041; c <= 0x3093; ++c) known.insert(c);
  for (char32_t c = 0x30A1; c <= 0x30F6; ++c) known.insert(c);
  for (char32_t c = 0xFF21; c <= 0xFF3A; ++c) known.insert(c);
  for (char32_t c : known) {
    unsigned code = sjis_internal::Encode(c);
    std::string expected = code > 0xFF ? std::string{static_cast<char>(code >> 8), static_cast<char>(code)}
                                       : std::string(1, static_cast<char>(code));
    std::size_t unmapped = 0;
    EXPECT_EQ(EncodeCp932(Utf8Of(c), &unmapped), expected) << std::hex << static_cast<unsigned>(c);
    EXPECT_EQ(unmapped, 0u);
  }
}

// Each format's header line(s) open its example file, as the files of the
// link software and of Organizer 97 begin.
TEST(FormatsTest, EachFormatsFileBeginsWithItsHeaders) {
  std::set<const Format*> formats;
  for (const ConverterEntry& e : kConverters) formats.insert({e.converter->input, e.converter->output});
  for (const Format* format : formats) {
    std::string file = testing::ReadFile(std::string(MIRAVEL_SOURCE_DIR) + "/examples/" +
                                         std::string(format->key) + ".csv");
    std::string headers;
    for (std::size_t i = 0; i < format->header_count; ++i) headers += std::string(format->header[i]) + "\r\n";
    EXPECT_EQ(file.substr(0, headers.size()), headers) << format->key;
    EXPECT_EQ(DecodeCp932(headers).find("\uFFFD"), std::string::npos) << format->key;
  }
}

// Every conversion can be undone: its output format is the input of
// another converter of the same link software and data type, which
// writes its input format.
TEST(FormatsTest, EveryConverterHasItsWayBack) {
  for (const ConverterEntry& e : kConverters) {
    int back = 0;
    for (const ConverterEntry& other : kConverters) {
      back += other.link == e.link && other.data_type == e.data_type && other.direction != e.direction &&
              other.converter->input == e.converter->output && other.converter->output == e.converter->input;
    }
    EXPECT_EQ(back, 1) << e.converter->name;
  }
}

// The item as a format holds it: texts unquoted, and an anniversary's day
// without its year where the format keeps none.
std::string Shown(const Format& f, const Item& item) {
  auto date = [](const std::optional<Date>& d) {
    return d ? std::to_string(d->year) + "-" + std::to_string(d->month) + "-" + std::to_string(d->day) : "none";
  };
  auto time = [&](const DateTime& t) {
    return date(t.date) + " " + std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" +
           std::to_string(t.second);
  };
  Date day = item.day;
  if (!f.years) day.year = 0;
  return std::to_string(static_cast<int>(item.kind)) + (item.secret ? " secret " : " ") + Unquoted(item.text) +
         " [" + Unquoted(item.category) + "] " + time(item.start) + " to " +
         (item.end ? time(*item.end) : "none") + ", day " + date(day) + (item.yearly ? " yearly" : " once") +
         ", written " + date(item.written) + " due " + date(item.due) + " dealt " + date(item.dealt) +
         (item.done ? " done" : "") + " row " + std::to_string(item.priority_row);
}

const RecordContext kContext{false, FromCalendar({1997, 3, 9})};

// The item that a record line holds as `format` reads it; none where the
// line does not have the format's commas or holds no item.
std::optional<std::string> ReadBack(const Format& format, std::string line) {
  line += "\n";
  Record record;
  if (!record.Split(line, format.record_commas)) return std::nullopt;
  ItemRead read = ReadItemOf(format, record);
  if (!read.item) return std::nullopt;
  return Shown(format, *read.item);
}

// The line of `item` in another format's layout.
std::string WrittenBy(const Format& other, const Item& item) {
  std::string line(item.text.size() + item.category.size() + LineBuilder::kMaxGrowth, '\0');
  LineBuilder out(line.data(), line.size());
  other.write_record(item, kContext, out);
  line.resize(out.size());
  return line;
}

// The record each format writes of an item is one of its own: it has the
// format's comma count, and its reader gives the item back. And the items
// tell its layout from every other format's: one written in another's
// layout does not come back.
TEST(FormatsTest, ARecordWrittenFromAnItemReadsBackToIt) {
  for (const Format* f : kFormats) {
    for (const Item& item : testing::ItemsHeldBy(*f)) {
      std::string line;
      AppendRecord(*f, item, kContext, line);
      EXPECT_EQ(CommaCount(line), f->record_commas) << f->key << ": " << line;
      EXPECT_EQ(ReadBack(*f, line), Shown(*f, item)) << f->key << ": " << line;
    }
    for (const Format* other : kFormats) {
      bool told = false;
      for (const Item& item : testing::ItemsHeldBy(*f)) told = told || ReadBack(*f, WrittenBy(*other, item)) != Shown(*f, item);
      EXPECT_EQ(told, other != f) << f->key << " written as " << other->key;
    }
  }
}


// What `format` reads back of `item` written in its own layout, or none;
// its texts point into `line`.
std::optional<Item> Returned(const Format& format, const Item& item, std::string& line) {
  line.clear();
  AppendRecord(format, item, kContext, line);
  line += "\n";
  Record record;
  if (!record.Split(line, format.record_commas)) return std::nullopt;
  return ReadItemOf(format, record).item;
}

// An entry says what its records hold as they do: an item that needs a
// piece comes back whole exactly where the entry says the format has it,
// and a date comes back in the years the entry names and in no other.
TEST(FormatsTest, AnEntrySaysWhatItsRecordsKeep) {
  static const std::string category = testing::Sjis(R"("仕事")");
  for (const Format* f : kFormats) {
    const Item base = testing::ItemsHeldBy(*f)[0];
    std::string line;
    auto kept = [&](const Item& item, auto same) {
      std::optional<Item> back = Returned(*f, item, line);
      return back.has_value() && same(*back);
    };
    Item with = base;
    with.category = category;
    EXPECT_EQ(kept(with, [](const Item& b) { return b.category == category; }), f->category) << f->key;
    Item dated = base;
    std::optional<Date>* date = &dated.written;
    switch (f->kind) {
      case Item::kEvent: {
        Item later = base;
        later.start = {{1997, 3, 15}, 10, 0, 0};
        later.end = DateTime{{1997, 3, 17}, 11, 0, 0};
        EXPECT_EQ(kept(later, [&](const Item& b) { return b.end == later.end; }), f->end_date) << f->key;
        Item seconds = base;
        seconds.start = {{1997, 3, 15}, 10, 0, 30};
        seconds.end = DateTime{{1997, 3, 15}, 11, 0, 30};
        EXPECT_EQ(kept(seconds, [&](const Item& b) { return b.start == seconds.start && b.end == seconds.end; }),
                  f->seconds)
            << f->key;
        // A day from its midnight comes back whole where it ends as the
        // entry says whole days end.
        const DayTime day_end = f->whole_days_until.value_or(DayTime{0, 0, 0});
        for (const DateTime& end : {DateTime{{1997, 3, 15}, 23, 59, 59}, DateTime{{1997, 3, 15}, 23, 59, 0},
                                    DateTime{{1997, 3, 16}, 0, 0, 0}}) {
          Item day = base;
          day.start = {{1997, 3, 15}, 0, 0, 0};
          day.end = end;
          auto whole = [&](const Item& b) { return b.end == end && b.last_day == Date{1997, 3, 15}; };
          EXPECT_EQ(kept(day, whole), (DayTime{end.hour, end.minute, end.second} == day_end))
              << f->key << " until " << end.hour << ":" << end.minute << ":" << end.second;
        }
        date = nullptr;
        break;
      }
      case Item::kAnniversary: {
        Item once = base;
        once.day = {1997, 5, 3};
        once.yearly = false;
        EXPECT_EQ(kept(once, [](const Item& b) { return !b.yearly; }), f->once) << f->key;
        once.yearly = true;
        EXPECT_EQ(kept(once, [](const Item& b) { return b.day.year == 1997; }), f->years.has_value()) << f->key;
        date = nullptr;
        break;
      }
      case Item::kTask:
        break;
    }
    if (!f->years) continue;
    for (int year : {f->years->first - 1, f->years->first, f->years->last, f->years->last + 1}) {
      const Date day{year, 1, 15};
      if (date != nullptr) {
        *date = day;
      } else if (f->kind == Item::kAnniversary) {
        dated.day = day;
      } else {
        dated.start = {day, 10, 0, 0};
        dated.end = DateTime{day, 11, 0, 0};
      }
      auto same = [&](const Item& b) {
        return b.written == dated.written && b.day == dated.day && b.start == dated.start && b.end == dated.end;
      };
      EXPECT_EQ(kept(dated, same), f->HoldsYear(year)) << f->key << " " << year;
    }
  }
}
// The JSON Lines of `input` through `converter`, and of its record lines
// as records of `records` (a calendar's import writes those).
std::pair<std::string, std::string> JsonOf(const Converter& converter, const Format& records,
                                           const std::string& input, const testing::TempDir& dir) {
  {
    InputFile in(DefaultEnv(), input);
    OutputFile out(DefaultEnv(), dir / "lines.json");
    std::int64_t count = 0;
    EXPECT_EQ(WriteJsonLines(converter, in, &out, {}, count).result, ConvertResult::kConverted);
  }
  {
    OutputFile out(DefaultEnv(), dir / "records.json");
    OutputFile lines(JsonLinesOfRecords(records, out));
    lines.Write(testing::ReadFile(input));
    lines.Close();
    out.Close();
  }
  return {testing::ReadFile(dir / "lines.json"), testing::ReadFile(dir / "records.json")};
}

// A format that is none of this build's entries, as a module built apart
// hands over its own, is written column by column: every object, with its
// line and without, is the one its entry writes.
TEST(FormatsTest, JsonOfACopyOfAFormatIsThatOfItsEntry) {
  testing::TempDir dir;
  for (const ConverterEntry& e : kConverters) {
    const Format copy = *e.converter->input;
    Converter through_copy = *e.converter;
    through_copy.input = &copy;
    const std::string example = std::string(MIRAVEL_SOURCE_DIR) + "/examples/" + std::string(copy.key) + ".csv";
    SCOPED_TRACE(example);
    const auto entry = JsonOf(*e.converter, *e.converter->input, example, dir);
    EXPECT_NE(entry.first.find("{\"line\":"), std::string::npos);
    EXPECT_NE(entry.second.find("\n{\""), std::string::npos);
    EXPECT_EQ(JsonOf(through_copy, copy, example, dir), entry);
  }
}

}  // namespace
}  // namespace miravel
