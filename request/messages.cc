/*
 * Builds the finished messages of a request, each joining its text and title with flags, a beep
 * and the outcome it reports. Most go through Warn, which fixes the exclamation flag and the beep;
 * CheckFailed narrows that to faults in the settings. The others fill in a Message directly, where
 * the flags or the beep differ.
 */
#include "request/messages.h"

namespace miravel::messages {
namespace {

constexpr char kInputError[] = "入力エラー";

Message Warn(std::string text, std::string title, Outcome outcome) {
  return {std::move(text), std::move(title), kFlagsExclamation, true, outcome};
}

Message CheckFailed(std::string text) {
  return Warn(std::move(text), kInputError, Outcome::kCheckFailed);
}

}  // namespace

Message NoLinkSoft() { return CheckFailed("リンクソフト名が未入力です"); }
Message NoDataType() { return CheckFailed("データタイプが未入力です"); }
Message ZdtranAnniversary() {
  return CheckFailed("ZDTRANでは記念日データ変換できません。");
}
Message NoMode() { return CheckFailed("変換モードが未入力です"); }
Message NoInputPath() { return CheckFailed("入力ファイル名が未入力です"); }
Message NoOutputPath() { return CheckFailed("出力ファイル名が未入力です"); }
Message SamePaths() {
  return Warn("入力／出力ファイル名は別にしてください", "ファイル名エラー",
              Outcome::kCheckFailed);
}

Message InputOpenFailed(const std::string& path) {
  return {path + "は存在しません。もしくは壊れています。", "入力ファイルエラー",
          kFlagsNone, true, Outcome::kInputOpenFailed};
}

Message OutputOpenFailed(const std::string& path) {
  return {path + "でエラー発生", "出力ファイルエラー", kFlagsNone, true,
          Outcome::kOutputOpenFailed};
}

// Success is shown without icon flag or beep, unlike the failures.
Message Converted(std::int64_t records) {
  return {std::to_string(records) + "データが正常に変換されましました",
          "コンバート結果", kFlagsNone, false, Outcome::kConverted};
}

Message HeaderMismatch() {
  return Warn("項目フィールド異常です。データが違うか、項目フィールドが壊れています。",
              "入力ファイルエラー", Outcome::kHeaderMismatch);
}

// `records` counts the good records before the bad one, so the bad one is named as the next: 4
// gives "4行まで" as converted and "5行" as the faulty line.
Message MalformedRecord(std::int64_t records) {
  return Warn(std::to_string(records) + "行までのデータは正常に変換されましました。" +
                  std::to_string(records + 1) +
                  "行のデータの内容にカンマが入っているか、壊れています。"
                  "以後のデータは変換しません。",
              "データーエラー", Outcome::kMalformedRecord);
}

Message NotSupported() {
  return Warn("このVer.1.5ではZDTRAN形式はサポートしていません。", "インフォメーション",
              Outcome::kNotSupported);
}

// The outcome follows the count of malformed records: 10 and 0 report kConverted without a beep,
// 10 and 2 warn with kMalformedRecord and name both numbers.
Message Checked(std::int64_t records, std::int64_t malformed) {
  if (malformed == 0) {
    return {std::to_string(records) + "データはすべて正常です", "チェック結果", kFlagsNone,
            false, Outcome::kConverted};
  }
  return Warn(std::to_string(records) + "データのうち" + std::to_string(malformed) +
                  "データの内容にカンマが入っているか、壊れています。",
              "チェック結果", Outcome::kMalformedRecord);
}

Message FileFailure(const FileError& error) {
  // Begins as the text for reading, which kRead keeps. It also serves a value that is none of the
  // enumerators, so the pointer is never left unset.
  const char* what = "の読み込み中にエラーが発生しました";
  switch (error.op()) {
    case FileError::Op::kOpen: what = "を開けませんでした"; break;
    case FileError::Op::kRead: break;
    case FileError::Op::kWrite: what = "への書き込み中にエラーが発生しました"; break;
    case FileError::Op::kClose: what = "を閉じる時にエラーが発生しました"; break;
  }
  // The path comes first because each of the texts continues the sentence after it; the system's
  // reason follows in full-width brackets.
  return Warn(error.path() + what + "（" + error.reason() + "）", "ファイルエラー",
              Outcome::kFileFailure);
}

}  // namespace miravel::messages
