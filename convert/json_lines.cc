#include "convert/json_lines.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "convert/cp932.h"
#include "convert/frame.h"
#include "convert/view.h"

namespace miravel {
namespace {

using Type = FieldValue::Type;

// What an object may hold beyond six bytes for each of its record's (a
// control byte is six as \u00XX; any other byte makes at most three): a
// key, its quotes and comma (copied as Keys::kRoom bytes) and a date-time
// for each column, the line.
constexpr std::size_t kPerColumn = 64;
constexpr std::size_t kPerObject = 40;

std::size_t MostBytes(const Format& format, std::size_t line) {
  return 6 * line + kPerColumn * format.columns.size() + kPerObject;
}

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

char* Utf8(char* out, char32_t c) {
  if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | c >> 6);
  } else {
    *out++ = static_cast<char>(0xE0 | c >> 12);
    *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
  }
  *out++ = static_cast<char>(0x80 | (c & 0x3F));
  return out;
}

char* Escaped(char* out, unsigned char b) {
  static constexpr char kHex[] = "0123456789abcdef";
  *out++ = '\\';
  switch (b) {
    case '"': *out++ = '"'; return out;
    case '\\': *out++ = '\\'; return out;
    case '\n': *out++ = 'n'; return out;
    case '\r': *out++ = 'r'; return out;
    case '\t': *out++ = 't'; return out;
    default: break;
  }
  out = Put(out, "u00");
  *out++ = kHex[b >> 4];
  *out++ = kHex[b & 0xF];
  return out;
}

bool NeedsEscape(unsigned char b) { return b < 0x20 || b == '"' || b == '\\' || b == 0x7F; }

// A text field as a JSON string: unquoted as Unquoted() does, decoded, a
// byte that is no character as U+FFFD (as a calendar's text has it), and
// control characters escaped.
char* Text(char* out, std::string_view field) {
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') field = field.substr(1, field.size() - 2);
  *out++ = '"';
  for (std::size_t i = 0; i < field.size();) {
    const auto b = static_cast<unsigned char>(field[i]);
    if (b < 0x80) {
      ++i;
      if (!NeedsEscape(b)) {
        *out++ = static_cast<char>(b);
        continue;
      }
      if (b == '"' && i < field.size() && field[i] == '"') ++i;
      out = Escaped(out, b);
      continue;
    }
    char32_t c = Cp932At(field, &i);
    out = Utf8(out, IsCp932NoCharacter(c) ? 0xFFFD : c);
  }
  *out++ = '"';
  return out;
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

char* Value(char* out, const FieldValue& v) {
  switch (v.type) {
    case Type::kNone: return Put(out, "null");
    case Type::kBool: return Put(out, v.flag ? "true" : "false");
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

// Each column's key as an object writes it, `,"name":`, in room of a
// fixed size, so that it is copied in one move of that size.
class Keys {
 public:
  static constexpr std::size_t kRoom = 32;

  explicit Keys(const Format& format) : count_(format.columns.size()) {
    for (std::size_t i = 0; i < count_ && i < Record::kMaxFields; ++i) {
      std::string key = ",\"" + std::string(format.columns[i].json) + "\":";
      key.copy(keys_[i], std::min(key.size(), kRoom));
      sizes_[i] = std::min(key.size(), kRoom);
    }
  }
  // Key i at `out`, the comma left out where `first`.
  char* Put(char* out, std::size_t i, bool first) const {
    std::memcpy(out, keys_[i] + first, kRoom - 1);
    return out + sizes_[i] - first;
  }

 private:
  std::size_t count_;
  char keys_[Record::kMaxFields][kRoom] = {};
  std::size_t sizes_[Record::kMaxFields] = {};
};

// A record's object, without its line end, at `out`: MostBytes() of room.
char* Object(char* out, const Format& format, const Keys& keys, const Record& record, const Item& item,
             std::optional<std::uint64_t> line) {
  *out++ = '{';
  if (line) {
    out = Put(out, "\"line\":");
    out = Number(out, *line);
  }
  const int columns = static_cast<int>(format.columns.size());
  for (int n = 1; n <= columns; ++n) {
    out = keys.Put(out, static_cast<std::size_t>(n - 1), n == 1 && !line);
    out = Value(out, ValueOf(format, n, record, item));
  }
  *out++ = '}';
  return out;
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

  explicit JsonWriter(const Format& format) : format_(format), keys_(format), line_(format.header_count) {}

  void Begin(OutputFile* output) { output_ = output; }
  bool Take(const Record& record, OutputFile* output) {
    ++line_;
    if (!format_.read_item(record, &item_, &flaw_)) {
      detail_ = FlawText(format_, record, flaw_);
      return false;
    }
    if (output == nullptr) return true;
    WriteObject(*output, MostBytes(format_, record.line().size()), spare_,
                [&](char* out) { return Object(out, format_, keys_, record, item_, line_); });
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
  const Keys keys_;
  OutputFile* output_ = nullptr;
  std::uint64_t line_;
  Item item_;  // one for every record, as the reader asks
  Flaw flaw_;
  std::string detail_;
  std::string spare_;
};

class RecordsFile final : public File {
 public:
  RecordsFile(const Format& format, OutputFile& into)
      : File(into.path()), format_(format), keys_(format), into_(into) {}

  Status Read(char*, std::size_t, std::size_t*) override { return Status::Unexpected("records are not read back"); }
  Status Write(const char* data, std::size_t n) override {
    pending_.append(data, n);
    std::size_t start = 0;
    for (std::size_t lf; (lf = pending_.find('\n', start)) != std::string::npos; start = lf + 1) {
      Take(std::string_view(pending_).substr(start, lf + 1 - start));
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
    std::string text(line);
    if (text.size() >= 2 && text[text.size() - 2] == '\r') text.erase(text.size() - 2, 1);
    Record record;
    std::optional<Item> item;
    Problem problem{0, 0, format_.record_commas, 0, text, {}, {}, false};
    std::string detail;
    if (record.Split(text, format_.record_commas)) {
      ItemRead read = ReadItemOf(format_, record);
      item = std::move(read.item);
      if (!item) {
        problem.why = FlawWord(read.flaw);
        detail = FlawText(format_, record, read.flaw);
        problem.detail = detail;
      }
    } else {
      problem.found_commas = static_cast<int>(std::count(text.begin(), text.end(), ','));
    }
    if (!item) return into_.Write(ProblemObject(problem, false));
    WriteObject(into_, MostBytes(format_, text.size()), spare_,
                [&](char* out) { return Object(out, format_, keys_, record, *item, std::nullopt); });
  }

  const Format& format_;
  const Keys keys_;
  OutputFile& into_;
  std::size_t headers_ = 0;
  std::string pending_, spare_;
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
