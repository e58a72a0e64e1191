#include "convert/formats.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "convert/converters.h"
#include "convert/cp932.h"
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

// Items that a format's records can hold, made from what its entry says
// they hold: its first and last years, an end on a day of its own or the
// Zaurus's overnight one, seconds or none, a category, an anniversary that
// comes once. Texts are quoted as the files hold them.
std::vector<Item> ItemsOf(const Format& f) {
  static const std::string text = testing::Sjis(R"("会議 ""A""")"), category = testing::Sjis(R"("仕事")");
  const int first = f.years ? f.years->first : 1904, last = f.years ? f.years->last : 1904;
  const int s = f.seconds ? 30 : 0;
  std::vector<Item> items(3);
  for (std::size_t i = 0; i < items.size(); ++i) {
    Item& item = items[i];
    item.kind = f.kind;
    item.secret = i % 2 == 1;
    item.text = text;
    if (f.category && i != 1) item.category = category;
  }
  switch (f.kind) {
    case Item::kEvent:
      items[0].start = {{first, 1, 1}, 9, 15, s};
      items[0].end = DateTime{{first, 1, 1}, 17, 45, s};
      // Over midnight: onto a day of its own, or for the Zaurus, earlier
      // than the start on the next day.
      items[1].start = {{last, 12, 30}, 23, 0, s};
      items[1].end = f.end_date ? DateTime{{last, 12, 31}, 23, 30, s} : DateTime{{last, 12, 31}, 1, 0, s};
      items[2].start = {{last, 6, 1}, 0, 0, 0};  // no end
      break;
    case Item::kAnniversary:
      items[0].day = {first, 1, 1};
      items[1].day = {last, 12, 31};
      items[2].day = {first, 2, 28};
      items[2].yearly = !f.once;
      break;
    case Item::kTask:
      items[0].written = Date{first, 1, 1};
      items[0].due = Date{last, 12, 31};
      items[0].dealt = Date{first + 1, 6, 30};
      items[0].done = true;
      items[1].written = Date{last, 2, 29 - (last % 4 != 0)};
      items[1].priority_row = 3;
      items[2].written = Date{first, 7, 7};
      items[2].due = Date{first, 7, 8};
      items[2].priority_row = 1;
      break;
  }
  return items;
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
  ItemRead read = format.read_item(record);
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
    for (const Item& item : ItemsOf(*f)) {
      std::string line;
      AppendRecord(*f, item, kContext, line);
      EXPECT_EQ(CommaCount(line), f->record_commas) << f->key << ": " << line;
      EXPECT_EQ(ReadBack(*f, line), Shown(*f, item)) << f->key << ": " << line;
    }
    for (const Format* other : kFormats) {
      bool told = false;
      for (const Item& item : ItemsOf(*f)) told = told || ReadBack(*f, WrittenBy(*other, item)) != Shown(*f, item);
      EXPECT_EQ(told, other != f) << f->key << " written as " << other->key;
    }
  }
}

}  // namespace
}  // namespace miravel
