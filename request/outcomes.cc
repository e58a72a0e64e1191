/*
 * Turns a MessageId and its values into a finished Message, and an Outcome into an exit code. A
 * Kind holds what messages of one sort share, and Row joins it with an id and a text to make a row
 * of the table. MakeMessage picks the row by the id's place and fills the names in braces through
 * Value. Utf8Advice searches a table of its own and puts in the path, quoted for the shell of the
 * front that shows it. The tables are constant, so no call depends on an earlier one.
 */
#include "request/outcomes.h"

#include <iterator>

namespace miravel {
namespace {

// ExitCode searches for its row, so it doesn't depend on the order here. The flag says whether the
// signal's number is added to the code.
constexpr OutcomeRow kOutcomes[] = {
    {Outcome::kConverted, 0, false, "converted (or, with --check, every record sound)"},
    {Outcome::kCheckFailed, 1, false,
     "a setting is missing or contradictory, or INPUT and OUTPUT name one file"},
    {Outcome::kInputOpenFailed, 2, false, "the input could not be opened"},
    {Outcome::kOutputOpenFailed, 3, false, "the output could not be opened"},
    {Outcome::kHeaderMismatch, 4, false, "the input's header line does not match"},
    {Outcome::kMalformedRecord, 5, false,
     "a record is malformed; the records before it are converted (with --check: any record)"},
    {Outcome::kNotSupported, 6, false,
     "the combination is not supported (ZDTRAN action lists, iCalendar into iCalendar, or iCalendar in a build "
     "without it)"},
    {Outcome::kFileFailure, 7, false,
     "a read or write failure, or too little memory; an output begun is cut back to where it began, "
     "or said to be incomplete where it cannot be (lost messages alone leave it whole)"},
    {Outcome::kUsageError, 64, false, "usage error; no file is touched"},
    {Outcome::kInterrupted, 128, true,
     "interrupted by signal N (SIGINT, SIGTERM, SIGHUP); an output begun is cut back to where it "
     "began, or said to be incomplete where it cannot be"},
};

constexpr int kWarn = kFlagsExclamation;

// What the messages of one kind share: their outcome, title, icon and beep.
struct Kind {
  Outcome outcome;
  std::string_view title;
  int flags;
  bool beep;
};

constexpr Kind kUnset{Outcome::kCheckFailed, "入力エラー", kWarn, true};
constexpr Kind kOneFile{Outcome::kCheckFailed, "ファイル名エラー", kWarn, true};
constexpr Kind kInputNotOpened{Outcome::kInputOpenFailed, "入力ファイルエラー", kFlagsNone, true};
constexpr Kind kOutputNotOpened{Outcome::kOutputOpenFailed, "出力ファイルエラー", kFlagsNone, true};
constexpr Kind kResult{Outcome::kConverted, "コンバート結果", kFlagsNone, false};
constexpr Kind kBadHeader{Outcome::kHeaderMismatch, "入力ファイルエラー", kWarn, true};
constexpr Kind kBadRecord{Outcome::kMalformedRecord, "データーエラー", kWarn, true};
constexpr Kind kUnsupported{Outcome::kNotSupported, "インフォメーション", kWarn, true};
constexpr Kind kFileFailure{Outcome::kFileFailure, "ファイルエラー", kWarn, true};
// No single file need be to blame, yet the outcome is still kFileFailure, so messages of this kind
// end in exit code 7.
constexpr Kind kFailure{Outcome::kFileFailure, "エラー", kWarn, true};
constexpr Kind kStopped{Outcome::kInterrupted, "中断", kWarn, true};
constexpr Kind kAllSound{Outcome::kConverted, "チェック結果", kFlagsNone, false};
constexpr Kind kSomeMalformed{Outcome::kMalformedRecord, "チェック結果", kWarn, true};
// A warning goes with a conversion that succeeded: its outcome gives exit code 0.
constexpr Kind kWarning{Outcome::kConverted, "警告", kWarn, false};

constexpr MessageRow Row(MessageId id, const Kind& kind, std::string_view text) {
  return {id, kind.outcome, kind.title, text, kind.flags, kind.beep};
}

// The texts too long for a row of their own.
constexpr std::string_view kMalformedText =
    "{records}行までのデータは正常に変換されましました。{next}行のデータの内容にカンマが入っているか、"
    "壊れています。以後のデータは変換しません。";
constexpr std::string_view kUtf8Text =
    "{path}はUTF-8で書かれているようです。MiravelはShift-JIS（コードページ932）のファイルを読みます。";
constexpr std::string_view kUnreadText =
    "{line}行目のファイル終端記号（0x1A）より後の{bytes}バイトは読んでいません。";

// Rows stand in the order of MessageId, because MakeMessage uses the id as an index; add or move
// an id and its row together. A name in braces must be one that Value knows.
constexpr MessageRow kMessages[] = {
    Row(MessageId::kNoLinkSoft, kUnset, "リンクソフト名が未入力です"),
    Row(MessageId::kNoDataType, kUnset, "データタイプが未入力です"),
    Row(MessageId::kZdtranAnniversary, kUnset, "ZDTRANでは記念日データ変換できません。"),
    Row(MessageId::kNoMode, kUnset, "変換モードが未入力です"),
    Row(MessageId::kNoInputPath, kUnset, "入力ファイル名が未入力です"),
    Row(MessageId::kNoOutputPath, kUnset, "出力ファイル名が未入力です"),
    Row(MessageId::kSamePaths, kOneFile, "入力／出力ファイル名は別にしてください"),
    Row(MessageId::kInputOpenFailed, kInputNotOpened, "{path}は存在しません。もしくは壊れています。"),
    Row(MessageId::kOutputOpenFailed, kOutputNotOpened, "{path}でエラー発生"),
    Row(MessageId::kConverted, kResult, "{records}データが正常に変換されましました"),
    Row(MessageId::kHeaderMismatch, kBadHeader, "項目フィールド異常です。データが違うか、項目フィールドが壊れています。"),
    Row(MessageId::kMalformedRecord, kBadRecord, kMalformedText),
    Row(MessageId::kNotSupported, kUnsupported, "このVer.1.5ではZDTRAN形式はサポートしていません。"),
    Row(MessageId::kCalendarNotBuilt, kUnsupported, "このMiravelはiCalendar形式に書き出せません。"),
    Row(MessageId::kOpenFailure, kFileFailure, "{path}を開けませんでした（{reason}）"),
    Row(MessageId::kReadFailure, kFileFailure, "{path}の読み込み中にエラーが発生しました（{reason}）"),
    Row(MessageId::kWriteFailure, kFileFailure, "{path}への書き込み中にエラーが発生しました（{reason}）"),
    Row(MessageId::kCloseFailure, kFileFailure, "{path}を閉じる時にエラーが発生しました（{reason}）"),
    Row(MessageId::kNoMemory, kFailure, "メモリが足りないため、変換できませんでした。"),
    Row(MessageId::kUnexpected, kFailure, "予期しないエラーが発生しました（{reason}）"),
    Row(MessageId::kInterrupted, kStopped, "変換を中断しました。"),
    Row(MessageId::kInterruptedEmptied, kStopped, "変換を中断しました。{path}は空にしました。"),
    Row(MessageId::kInterruptedCutBack, kStopped, "変換を中断しました。{path}に書き込んだデータは取り除きました。"),
    Row(MessageId::kInterruptedPartial, kStopped, "変換を中断しました。{path}に書き込まれたデータは途中までです。"),
    Row(MessageId::kCheckedSound, kAllSound, "{records}データはすべて正常です"),
    Row(MessageId::kCheckedMalformed, kSomeMalformed,
        "{records}データのうち{malformed}データの内容にカンマが入っているか、壊れています。"),
    Row(MessageId::kIncompleteOutput, kFileFailure, "{path}に書き込まれたデータは途中までです。"),
    Row(MessageId::kLooksLikeUtf8, kBadHeader, kUtf8Text),
    Row(MessageId::kUnreadAfterMark, kWarning, kUnreadText),
    Row(MessageId::kCalendarIntoCalendar, kUnsupported, "iCalendar形式のファイルはCSVにだけ変換できます。"),
    Row(MessageId::kCalendarNotRead, kUnsupported, "このMiravelはiCalendar形式を読み込めません。"),
};

// What to do with an input in UTF-8, by where the message is read: with
// {quoted} for the file's name as that front's shell takes it.
struct AdviceRow {
  Front front;
  bool marked;  // for a file that begins with a byte order mark
  std::string_view text;
};

// In the command for a marked file, tail -c +4 starts at the fourth byte, just past the three
// bytes of the mark.
constexpr AdviceRow kUtf8Advice[] = {
    {Front::kDialog, false,
     "エディタや表計算ソフトでこのファイルを開き、「名前を付けて保存」で文字コード（エンコード）に"
     "Shift-JISを選んで保存し直してください（ソフトによって「ANSI」、ファイルの種類"
     "「CSV (コンマ区切り)」、文字セット「日本語 (Windows-932)」とも呼ばれます）。"
     "保存し直したファイルを入力にして、もう一度実行してください。"},
    {Front::kPage, false,
     "エディタや表計算ソフトでこのファイルを開き、「名前を付けて保存」で文字コード（エンコード）に"
     "Shift-JISを選んで保存し直してください（ソフトによって「ANSI」、ファイルの種類"
     "「CSV (コンマ区切り)」、文字セット「日本語 (Windows-932)」とも呼ばれます）。"
     "保存し直したファイルを選んで、もう一度実行してください。"},
    // Windows PowerShell, which every Windows has, started from whatever
    // shell the user is in, with the code page named: its own "Default" is
    // the system's code page, and means UTF-8 in PowerShell 7.
    {Front::kWindowsCommandLine, false,
     "次の1行で変換できます。\n"
     "powershell -NoProfile -Command \"[IO.File]::WriteAllText('新しい名前.csv', "
     "[IO.File]::ReadAllText({quoted}), [Text.Encoding]::GetEncoding(932))\""},
    {Front::kPosixCommandLine, false,
     "次のコマンドで変換できます。\niconv -f UTF-8 -t CP932 {quoted} > 新しい名前.csv"},
    // iconv takes a byte order mark for a character that code page 932
    // lacks, and stops there.
    {Front::kPosixCommandLine, true,
     "次のコマンドで、先頭のBOMを除いて変換できます。\n"
     "tail -c +4 {quoted} | iconv -f UTF-8 -t CP932 > 新しい名前.csv"},
};

// A name as the front's shell takes it whole: in single quotes, with a
// quote in it written as that shell writes one.
std::string Quoted(Front front, std::string_view name) {
  // PowerShell doubles the quote; a POSIX shell has to end the quoting, add an escaped quote and
  // start again. The name it's becomes 'it''s' for the one and 'it'\''s' for the other.
  std::string_view quote = front == Front::kWindowsCommandLine ? "''" : "'\\''";
  std::string out = "'";
  for (char c : name) {
    if (c == '\'') {
      out += quote;
    } else {
      out += c;
    }
  }
  return out + "'";
}

// MakeMessage finds a row by its id's place.
constexpr bool InIdOrder() {
  for (std::size_t i = 0; i < std::size(kMessages); ++i) {
    if (kMessages[i].id != static_cast<MessageId>(i)) return false;
  }
  return true;
}
// Checked while compiling, so a row out of place stops the build instead of showing the wrong
// message.
static_assert(InIdOrder());

std::string Value(std::string_view name, const MessageValues& v) {
  if (name == "path") return WithControlsShown(v.path);
  if (name == "records") return std::to_string(v.records);
  // After 5 sound records, the broken one is number 6.
  if (name == "next") return std::to_string(v.records + 1);
  if (name == "malformed") return std::to_string(v.malformed);
  if (name == "reason") return v.reason;
  if (name == "line") return std::to_string(v.line);
  if (name == "bytes") return std::to_string(v.bytes);
  // A name not known here comes back in its braces, so a slip in a text stays visible in the
  // message.
  std::string unknown(1, '{');
  unknown.append(name).push_back('}');
  return unknown;
}

}  // namespace

std::span<const OutcomeRow> OutcomeTable() { return kOutcomes; }

std::string WithControlsShown(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    // Plain char may be signed, and the bytes of Japanese text in UTF-8 would then be negative and
    // fall below 0x20. As unsigned they are 0x80 or more and pass through unchanged.
    auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b != 0x7F) {
      out += c;
    } else if (b == '\t') {
      out += "\\t";
    } else {
      // The two halves of the byte pick its digits: 0x1B gives 1 and 11, so \x1B. A line break
      // becomes \x0A.
      out += {'\\', 'x', kHex[b >> 4], kHex[b & 0xF]};
    }
  }
  return out;
}

int ExitCode(Outcome outcome, int signal_number) {
  for (const OutcomeRow& row : kOutcomes) {
    // SIGINT is 2, so an interruption by it exits with 128 + 2 = 130; the other rows leave the
    // signal out.
    if (row.outcome == outcome) return row.exit_code + (row.plus_signal ? signal_number : 0);
  }
  // An outcome without a row is reported as 7. The call goes only one level deeper, as
  // kFileFailure has a row.
  return ExitCode(Outcome::kFileFailure);
}

std::string ExitCodeText(const OutcomeRow& row) {
  return std::to_string(row.exit_code) + (row.plus_signal ? "+N" : "");
}

std::string Utf8Advice(Front front, std::string_view path, bool marked) {
  const AdviceRow* found = nullptr;
  for (const AdviceRow& row : kUtf8Advice) {
    // The first row of the front is taken whatever its mark, and a later one replaces it only if
    // its mark matches. A marked file thus gets the second POSIX row, while the dialog's one row
    // serves both cases.
    if (row.front == front && (found == nullptr || row.marked == marked)) found = &row;
  }
  if (found == nullptr) return {};
  std::string text(found->text);
  constexpr std::string_view kName = "{quoted}";
  if (std::size_t at = text.find(kName); at != std::string::npos) {
    text.replace(at, kName.size(), Quoted(front, WithControlsShown(path)));
  }
  return text;
}

Message MakeMessage(MessageId id, const MessageValues& values) {
  const MessageRow& row = kMessages[static_cast<int>(id)];
  std::string text;
  std::string_view rest = row.text;
  // Each round copies the text before a brace, adds the value and drops everything through the
  // closing brace: with {records} at the start, open is 0, close is 8 and 9 characters go. Values
  // aren't searched again, so a brace in a path stays as it is. Every { in a text needs its }, or
  // close + 1 wraps to 0 and the loop never ends.
  for (std::size_t open; (open = rest.find('{')) != std::string_view::npos;) {
    std::size_t close = rest.find('}', open);
    text += rest.substr(0, open);
    text += Value(rest.substr(open + 1, close - open - 1), values);
    rest.remove_prefix(close + 1);
  }
  text += rest;
  // A note, such as the one GivingUp adds for an incomplete output, gets a line of its own; title,
  // icon and outcome stay those of the row.
  for (const std::string& note : values.notes) text += "\n" + note;
  return {std::move(text), std::string(row.title), row.flags, row.beep, row.outcome};
}

}  // namespace miravel
