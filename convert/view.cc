/*
 * Turns the lines of a file into rows of display text. RowOf splits a line, has the format's
 * reader make an item of it, and gives either cells or a word and reason for the failure. ViewOf
 * reads a whole file from its header on, keeps the first rows and counts the rest, telling page
 * marks as it goes. RowsFrom later starts from such a mark and builds its rows through the same
 * RowOf, so both give equal cells for a record.
 */
#include "convert/view.h"

#include "convert/cp932.h"
#include "convert/frame.h"

namespace miravel {
namespace {

using Type = FieldValue::Type;

}  // namespace

std::string DecodedText(std::string_view field) {
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') field = field.substr(1, field.size() - 2);
  std::string out;
  out.reserve(field.size() * 3 / 2);
  for (std::size_t i = 0; i < field.size();) {
    // Looked at before Cp932At moves i on. Inside the outer quotes, a""b gives a"b: the first
    // quote is decoded and the second skipped below.
    const bool quote = field[i] == '"';
    char32_t c = Cp932At(field, &i);
    if (quote && i < field.size() && field[i] == '"') ++i;
    if (IsCp932NoCharacter(c) || ((c < 0x20 || c == 0x7F) && c != '\t')) c = 0xFFFD;
    AppendUtf8(out, c);
  }
  return out;
}

std::string CellText(const FieldValue& value) {
  switch (value.type) {
    case Type::kNone: return {};
    case Type::kBool: return value.flag ? "○" : "";
    case Type::kNumber: return std::to_string(value.number);
    case Type::kText: return DecodedText(value.text);
    case Type::kDate:
    case Type::kMonthDay:
    case Type::kDateTime: break;
  }
  char iso[kIsoBytes];
  return std::string(iso, AppendIso(iso, value));
}

std::string_view ProblemWord(const Problem& p) {
  // The end mark and the too-long line are special values of found_commas, so they must be told
  // apart before the number is reported as a count.
  if (p.found_commas == Problem::kEndMark) return "end mark";
  if (!p.why.empty()) return p.why;
  return p.found_commas == Problem::kTooLong ? "too long" : "commas";
}

std::string ProblemReason(const Problem& p) {
  if (p.found_commas == Problem::kEndMark) {
    return "ファイル終端記号（0x1A）より後の" + std::to_string(p.unread) + "バイトは読んでいません";
  }
  if (!p.detail.empty()) return std::string(p.detail);
  if (p.found_commas == Problem::kTooLong) return "1行が1MiBを超えています";
  return "カンマが" + std::to_string(p.expected_commas) + "個のところ" + std::to_string(p.found_commas) + "個あります";
}

RecordRow RowOf(const Format& format, const Line& line, std::uint64_t line_number) {
  RecordRow row;
  row.line = line_number;
  Record record;
  Problem problem{line_number, 0, format.record_commas, line.too_long ? Problem::kTooLong : line.CommaCount(),
                  line.text, {}, {}, false};
  // Declared outside the block so that it is still alive when ProblemReason reads the problem
  // below.
  std::string detail;
  if (!line.too_long && record.Split(line.text, format.record_commas)) {
    ItemRead read = ReadItemOf(format, record);
    if (read.item) {
      // Fields count from 1, and a record of 3 commas has 4 of them.
      for (int n = 1; n <= format.record_commas + 1; ++n) {
        row.cells.push_back(CellText(ValueOf(format, n, record, *read.item)));
      }
      return row;
    }
    problem.why = FlawWord(read.flaw);
    detail = FlawText(format, record, read.flaw);
    problem.detail = detail;
  }
  row.malformed = true;
  row.word = ProblemWord(problem);
  row.reason = ProblemReason(problem);
  return row;
}

namespace {

RecordRow EndMarkRow(const LineReader::EndMark& mark, std::int64_t record, int commas) {
  Problem p{mark.line, record, commas, Problem::kEndMark, {}, {}, {}, false, mark.bytes_after};
  return RecordRow{mark.line, {}, true, std::string(ProblemWord(p)), ProblemReason(p)};
}

// How often a count is told.
constexpr std::int64_t kToldEvery = 4096;

}  // namespace

FileView ViewOf(const Format& format, std::unique_ptr<File> file, std::size_t most, ViewTold* told) {
  FileView view;
  InputFile input(std::move(file));
  LineReader reader(input);
  std::string_view failed;
  auto end = [&] {
    if (!input.ok()) view.failure = input.status().reason();
    return std::move(view);
  };
  view.header_matched = ReadHeaders(reader, format, &failed);
  if (!view.header_matched) return end();
  const std::int64_t page = told != nullptr ? told->page : 0;
  bool after_long = false;  // where the line after one too long begins is not known
  PageMark last;
  Line line;
  Record record;
  Item item;  // one for every record past the rows kept, as the reader asks
  Flaw flaw;
  for (;;) {
    if (told != nullptr && told->Stop()) {
      view.stopped = true;
      return end();
    }
    // Tested before the read, so with a page of 100 the marks come before records 1, 101, 201; one
    // may be told at the end of the file with no record after it.
    if (page > 0 && view.count % page == 0) {
      if (after_long) {
        // The old offset and line stay, and the skip grows. If record 200 is too long, the mark
        // for record 201 is that of record 101 with a skip of 100.
        last.skip += page;
      } else {
        last = {reader.next_line_offset(), reader.line_number(), 0};
      }
      told->Mark(last);
    }
    if (!reader.Next(&line)) break;
    after_long = line.too_long;
    ++view.count;
    bool malformed;
    if (view.rows.size() < most) {
      view.rows.push_back(RowOf(format, line, reader.line_number()));
      malformed = view.rows.back().malformed;
    } else {
      // Past the rows kept, the same tests run without building cells, reusing one record and
      // item.
      malformed = line.too_long || !record.Split(line, format.record_commas) || !format.read_item(record, &item, &flaw);
    }
    if (malformed && !view.first_problem) view.first_problem = reader.line_number();
    if (told != nullptr && view.count % kToldEvery == 0) told->Counted(view.count);
  }
  if (std::optional<LineReader::EndMark> mark = reader.MarkThatEnded(); mark && mark->bytes_after > 0) {
    // Counted first, as the new count is the record number given to the row. The row is also kept
    // apart, since the rows may already be full.
    ++view.count;
    view.end_mark = EndMarkRow(*mark, view.count, format.record_commas);
    if (view.rows.size() < most) view.rows.push_back(*view.end_mark);
    if (!view.first_problem) view.first_problem = mark->line;
  }
  return end();
}

std::vector<RecordRow> RowsFrom(const Format& format, std::unique_ptr<File> file, const PageMark& mark,
                                std::int64_t rows) {
  std::vector<RecordRow> out;
  InputFile input(std::move(file));
  LineReader reader(input);
  Line line;
  for (std::int64_t skipped = 0; skipped < mark.skip && reader.Next(&line); ++skipped) {
  }
  const std::uint64_t before = mark.line + static_cast<std::uint64_t>(mark.skip);
  // The size is tested first, so no line is read once the page is full.
  while (static_cast<std::int64_t>(out.size()) < rows && reader.Next(&line)) {
    out.push_back(RowOf(format, line, before + out.size() + 1));
  }
  return out;
}

}  // namespace miravel
