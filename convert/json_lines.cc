#include "convert/json_lines.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "convert/converters.h"
#include "convert/cp932.h"
#include "convert/frame.h"
#include "convert/view.h"

namespace miravel {
namespace {

using Type = FieldValue::Type;

// What an object may hold beyond six bytes for each of its record's (a
// control byte is six as \u00XX; any other byte makes at most three):
// each column's key, with its comma, quotes and colon, and at most a
// quoted date-time beside it, and the line's number and braces. Counted
// once a format; a record's room is MostBytes().
constexpr std::size_t kPerColumn = 32;
constexpr std::size_t kPerObject = 40;

std::size_t ObjectRoom(const Format& format) {
  std::size_t room = kPerObject;
  for (const Column& c : format.columns) room += c.json.size() + kPerColumn;
  return room;
}
std::size_t MostBytes(std::size_t object_room, std::size_t line) { return 6 * line + object_room; }

char* Put(char* out, std::string_view s) {
  std::memcpy(out, s.data(), s.size());
  return out + s.size();
}

char* Number(char* out, std::uint64_t n) {
  char digits[20];
  int k = 0;
  do {
    digits[k++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (k > 0) *out++ = digits[--k];
  return out;
}

constexpr char* Escaped(char* out, unsigned char b) {
  constexpr char kHex[] = "0123456789abcdef";
  *out++ = '\\';
  switch (b) {
    case '"': *out++ = '"'; return out;
    case '\\': *out++ = '\\'; return out;
    case '\n': *out++ = 'n'; return out;
    case '\r': *out++ = 'r'; return out;
    case '\t': *out++ = 't'; return out;
    default: break;
  }
  *out++ = 'u', *out++ = '0', *out++ = '0';
  *out++ = kHex[b >> 4];
  *out++ = kHex[b & 0xF];
  return out;
}

constexpr bool NeedsEscape(unsigned char b) { return b < 0x20 || b == '"' || b == '\\' || b == 0x7F; }

// Each ASCII byte as a JSON string holds it, itself or escaped, in `size`
// bytes of seven, stored as eight: copied whole, moved on by `size`.
struct JsonAscii {
  char bytes[7];
  std::uint8_t size;
};
constexpr auto kJsonAscii = [] {
  std::array<JsonAscii, 128> table{};
  for (unsigned b = 0; b < 128; ++b) {
    JsonAscii& a = table[b];
    a.size = static_cast<std::uint8_t>(Escaped(a.bytes, static_cast<unsigned char>(b)) - a.bytes);
    if (!NeedsEscape(static_cast<unsigned char>(b))) a = {{static_cast<char>(b)}, 1};
  }
  return table;
}();

// Whether any of the eight bytes of `w` is other than plain ASCII: one
// from 0x80 on, or one that NeedsEscape().
bool AnyNotPlain(std::uint64_t w) {
  constexpr std::uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
  auto has_zero = [](std::uint64_t v) { return (v - kOnes) & ~v; };
  const std::uint64_t below_space = (w - 0x20 * kOnes) & ~w;
  return ((w | below_space | has_zero(w ^ ('"' * kOnes)) | has_zero(w ^ ('\\' * kOnes)) |
           has_zero(w ^ (0x7F * kOnes))) & kHigh) != 0;
}

// Where a run of plain ASCII from `at` on ends, copied to `out` eight
// bytes at a time while all eight are plain: apart from Text(), whose
// loop then keeps its registers to itself.
struct Copied {
  const unsigned char* at;
  char* out;
};
[[gnu::noinline]] Copied PlainRun(const unsigned char* at, const unsigned char* end, char* out) {
  for (std::uint64_t w; end - at >= 8 && (std::memcpy(&w, at, 8), !AnyNotPlain(w)); at += 8, out += 8) {
    std::memcpy(out, &w, 8);
  }
  return {at, out};
}

template <class Bytes>
char* Stored(char* out, const Bytes& c) {
  std::memcpy(out, &c, sizeof c);
  return out + c.size;
}

// A text field as a JSON string: unquoted as Unquoted() does, decoded, a
// byte that is no character as U+FFFD (as a calendar's text has it), and
// control characters escaped. Each character is copied from a table
// whole, a run of plain ASCII eight bytes at a time, in the room that
// MostBytes() leaves: six bytes a byte, and some to spare.
char* NonEmptyText(char* out, std::string_view field) {
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') field = field.substr(1, field.size() - 2);
  *out++ = '"';
  const auto* at = reinterpret_cast<const unsigned char*>(field.data());
  const auto* const end = at + field.size();
  while (at < end) {
    if (*at < 0x80) {
      if (end - at >= 8) {
        const Copied run = PlainRun(at, end, out);
        at = run.at, out = run.out;
        if (at == end || *at >= 0x80) continue;
      }
      const unsigned char c = *at++;
      // "" in a quoted field is one ".
      if (c == '"' && at < end && *at == '"') ++at;
      out = Stored(out, kJsonAscii[c]);
      continue;
    }
    const unsigned char b = *at;
    const ShownUtf8& single = cp932_internal::kShown.single[b - 0x80];
    if (single.size != 0) {
      out = Stored(out, single);
      ++at;
      continue;
    }
    const ShownUtf8& pair = ShownPair(b, end - at >= 2 ? at[1] : 0);
    if (pair.size != 0) {
      out = Stored(out, pair);
      at += 2;
      continue;
    }
    out = Put(out, "\xEF\xBF\xBD");
    ++at;
  }
  *out++ = '"';
  return out;
}

// An empty text, quoted or not, and a quoted one of one plain ASCII
// character, as most codes of a record are, are written where they are
// asked for: the latter is its own JSON.
[[gnu::always_inline]] inline char* Text(char* out, std::string_view field) {
  if (field.empty() || (field.size() == 2 && field[0] == '"' && field[1] == '"')) {
    std::memcpy(out, "\"\"", 2);
    return out + 2;
  }
  if (field.size() == 3 && field[0] == '"' && field[2] == '"' && static_cast<unsigned char>(field[1]) < 0x80 &&
      !NeedsEscape(static_cast<unsigned char>(field[1]))) {
    std::memcpy(out, field.data(), 3);
    return out + 3;
  }
  return NonEmptyText(out, field);
}

// UTF-8 as a JSON string.
void AppendString(std::string& out, std::string_view utf8) {
  out += '"';
  for (char c : utf8) {
    if (NeedsEscape(static_cast<unsigned char>(c))) {
      char escaped[6];
      out.append(escaped, Escaped(escaped, static_cast<unsigned char>(c)));
    } else {
      out += c;
    }
  }
  out += '"';
}

// Inline, so that a value made for a column known when compiled is never
// stored to be read back.
[[gnu::always_inline]] inline char* Value(char* out, const FieldValue& v) {
  switch (v.type) {
    case Type::kNone: return Put(out, "null");
    case Type::kBool: {
      // Eight bytes copied either way, moved on by four or five.
      static constexpr char kMarks[2][8] = {"false", "true"};
      std::memcpy(out, kMarks[v.flag], 8);
      return out + 5 - v.flag;
    }
    case Type::kNumber: return Number(out, static_cast<std::uint64_t>(v.number));
    case Type::kText: return Text(out, v.text);
    case Type::kDate:
    case Type::kMonthDay:
    case Type::kDateTime: break;
  }
  *out++ = '"';
  out = AppendIso(out, v);
  *out++ = '"';
  return out;
}

// A record's physical line in decimal, counted on by one a record rather
// than written anew from a number.
class LineDigits {
 public:
  explicit LineDigits(std::uint64_t line) {
    std::memset(digits_, '0', sizeof digits_);
    char* end = Number(digits_, line);
    first_ = kPlaces - static_cast<std::size_t>(end - digits_);
    std::memmove(digits_ + first_, digits_, kPlaces - first_);
    std::memset(digits_, '0', first_);
  }
  void Next() {
    std::size_t i = kPlaces - 1;
    for (; digits_[i] == '9' && i > 0; --i) digits_[i] = '0';
    ++digits_[i];
    first_ = std::min(first_, i);
  }
  // The digits at `out`, in one move of kPlaces bytes.
  char* Put(char* out) const {
    std::memcpy(out, digits_ + first_, kPlaces);
    return out + (kPlaces - first_);
  }

 private:
  static constexpr std::size_t kPlaces = 20;  // of any 64-bit number
  // The places, then room for Put() to copy kPlaces from the first digit.
  char digits_[2 * kPlaces];
  std::size_t first_;
};

// What writes a record's object, without its line end, at `out`, in
// MostBytes() of room: {"line":N, first where `line` is given.
using ObjectWriter = char* (*)(char* out, const Format& format, const Record& record, const Item& item,
                               const LineDigits* line);

char* Head(char* out, const LineDigits* line) {
  if (line == nullptr) {
    *out++ = '{';
    return out;
  }
  std::memcpy(out, "{\"line\":", 8);
  return line->Put(out + 8);
}

// Column I's key as the objects of F write it, `,"name":`, a block of a
// size known when compiled.
template <const Format& F, std::size_t I>
inline constexpr auto kKey = [] {
  constexpr std::string_view name = F.columns[I].json;
  std::array<char, name.size() + 4> key{};
  key[0] = ',', key[1] = '"';
  for (std::size_t i = 0; i < name.size(); ++i) key[i + 2] = name[i];
  key[name.size() + 2] = '"', key[name.size() + 3] = ':';
  return key;
}();

// The object of a record of F, whose columns are known when compiled:
// each key copied as its block, each value written as its column shows it.
template <const Format& F, std::size_t... I>
char* Fields(char* out, const Record& record, const Item& item, const LineDigits* line, std::index_sequence<I...>) {
  out = Head(out, line);
  auto field = [&]<std::size_t K>(std::integral_constant<std::size_t, K>) {
    // No comma before the first key of an object without its line.
    if (K == 0 && line == nullptr) {
      std::memcpy(out, kKey<F, K>.data() + 1, kKey<F, K>.size() - 1);
      out += kKey<F, K>.size() - 1;
    } else {
      std::memcpy(out, kKey<F, K>.data(), kKey<F, K>.size());
      out += kKey<F, K>.size();
    }
    out = Value(out, ValueShown(F.columns[K].shows, F, static_cast<int>(K) + 1, record, item));
  };
  (field(std::integral_constant<std::size_t, I>{}), ...);
  *out++ = '}';
  return out;
}

template <const Format& F>
char* ObjectOf(char* out, const Format&, const Record& record, const Item& item, const LineDigits* line) {
  return Fields<F>(out, record, item, line, std::make_index_sequence<F.columns.size()>{});
}

// The object of a record of a format that none of this build's entries
// is (one that a module built apart hands over), column by column.
char* ObjectOfAny(char* out, const Format& format, const Record& record, const Item& item,
                  const LineDigits* line) {
  out = Head(out, line);
  const int columns = static_cast<int>(format.columns.size());
  for (int n = 1; n <= columns; ++n) {
    if (n > 1 || line != nullptr) *out++ = ',';
    *out++ = '"';
    out = Put(out, format.columns[static_cast<std::size_t>(n - 1)].json);
    *out++ = '"';
    *out++ = ':';
    out = Value(out, ValueOf(format, n, record, item));
  }
  *out++ = '}';
  return out;
}

template <std::size_t... K>
ObjectWriter WriterOf(const Format& format, std::index_sequence<K...>) {
  ObjectWriter writer = ObjectOfAny;
  ((writer = &format == kFormats[K] ? ObjectOf<*kFormats[K]> : writer), ...);
  return writer;
}
ObjectWriter WriterOf(const Format& format) {
  return WriterOf(format, std::make_index_sequence<kFormats.size()>{});
}

std::string ProblemObject(const Problem& p, bool with_line) {
  std::string o = "{";
  if (with_line) o += "\"line\":" + std::to_string(p.line) + ",";
  o += "\"problem\":";
  AppendString(o, ProblemWord(p));
  if (p.why.empty() && p.found_commas >= 0) {
    o += ",\"expected\":" + std::to_string(p.expected_commas) + ",\"found\":" + std::to_string(p.found_commas);
  }
  o += ",\"reason\":";
  AppendString(o, ProblemReason(p));
  return o + "}\n";
}

// Writes one object and its LF, built in the output's buffer where it
// has the room, else in `spare`, kept from one long record to the next.
template <class Build>
void WriteObject(OutputFile& output, std::size_t most, std::string& spare, Build&& build) {
  const OutputFile::LineRoom room = output.ReserveLine(most + 1);
  if (static_cast<std::size_t>(room.limit - room.begin) >= most + 1) {
    char* end = build(room.begin);
    *end++ = '\n';
    output.KeepBuilt(static_cast<std::size_t>(end - room.begin));
    return;
  }
  spare.resize(most + 1);
  char* end = build(spare.data());
  *end++ = '\n';
  output.Write({spare.data(), static_cast<std::size_t>(end - spare.data())});
}

class JsonWriter {
 public:
  // Take() refuses a record whose dates or times are not real ones.
  static constexpr bool kSoundByCommas = false;

  explicit JsonWriter(const Format& format)
      : format_(format), object_(WriterOf(format)), room_(ObjectRoom(format)), line_(format.header_count) {}

  void Begin(OutputFile* output) { output_ = output; }
  bool Take(const Record& record, OutputFile* output) {
    line_.Next();
    if (!format_.read_item(record, &item_, &flaw_)) {
      detail_ = FlawText(format_, record, flaw_);
      return false;
    }
    if (output == nullptr) return true;
    WriteObject(*output, MostBytes(room_, record.line().size()), spare_,
                [&](char* out) { return object_(out, format_, record, item_, &line_); });
    return true;
  }
  void Explain(Problem& problem) const {
    problem.why = FlawWord(flaw_);
    problem.detail = detail_;
  }
  // The record the run stops at, as the last object.
  void Stopped(const Problem& problem) {
    if (output_ != nullptr) output_->Write(ProblemObject(problem, true));
  }
  void End(OutputFile*) {}

 private:
  const Format& format_;
  const ObjectWriter object_;
  const std::size_t room_;
  OutputFile* output_ = nullptr;
  LineDigits line_;
  Item item_;  // one for every record, as the reader asks
  Flaw flaw_;
  std::string detail_;
  std::string spare_;
};

class RecordsFile final : public File {
 public:
  RecordsFile(const Format& format, OutputFile& into)
      : File(into.path()), format_(format), object_(WriterOf(format)), room_(ObjectRoom(format)), into_(into) {}

  Status Read(char*, std::size_t, std::size_t*) override { return Status::Unexpected("records are not read back"); }
  Status Write(const char* data, std::size_t n) override {
    pending_.append(data, n);
    std::size_t start = 0;
    for (std::size_t lf; (lf = pending_.find('\n', start)) != std::string::npos; start = lf + 1) {
      // A CR LF taken as the LF alone, in place: the CR made the LF.
      std::size_t end = lf + 1;
      if (lf > start && pending_[lf - 1] == '\r') pending_[lf - 1] = '\n', end = lf;
      Take(std::string_view(pending_).substr(start, end - start));
    }
    pending_.erase(0, start);
    return into_.status();
  }
  Status Flush() override { return into_.status(); }
  Status Truncate(std::uint64_t) override { return {}; }
  Status Close() override {
    if (!pending_.empty()) Take(pending_);
    pending_.clear();
    return into_.status();
  }
  bool regular() const override { return false; }
  std::optional<std::uint64_t> Size() override { return std::nullopt; }
  bool inherited() const override { return true; }
  std::optional<std::uint64_t> AppendPoint() override { return std::nullopt; }

 private:
  void Take(std::string_view line) {
    if (headers_ < format_.header_count) {
      ++headers_;
      return;
    }
    Record record;
    Problem problem{0, 0, format_.record_commas, 0, line, {}, {}, false};
    std::string detail;
    if (!record.Split(line, format_.record_commas)) {
      problem.found_commas = CommaCount(line);
      return into_.Write(ProblemObject(problem, false));
    }
    if (!format_.read_item(record, &item_, &flaw_)) {
      problem.why = FlawWord(flaw_);
      detail = FlawText(format_, record, flaw_);
      problem.detail = detail;
      return into_.Write(ProblemObject(problem, false));
    }
    WriteObject(into_, MostBytes(room_, line.size()), spare_,
                [&](char* out) { return object_(out, format_, record, item_, nullptr); });
  }

  const Format& format_;
  const ObjectWriter object_;
  const std::size_t room_;
  OutputFile& into_;
  std::size_t headers_ = 0;
  std::string pending_, spare_;
  Item item_;  // one for every record, as the reader asks
  Flaw flaw_;
};

}  // namespace

ConvertEnd WriteJsonLines(const Converter& converter, InputFile& input, OutputFile* output,
                          const ConvertOptions& options, std::int64_t& record_count) {
  const Format& format = *converter.input;
  JsonWriter writer(format);
  ConvertOptions told = options;
  told.stopped = [&](const Problem& p) {
    writer.Stopped(p);
    if (options.stopped) options.stopped(p);
  };
  return RunFrame(format, input, output, told, record_count, writer);
}

std::unique_ptr<File> JsonLinesOfRecords(const Format& format, OutputFile& into) {
  return std::make_unique<RecordsFile>(format, into);
}

}  // namespace miravel
