// The choices a user makes for a conversion — the link software, the data
// type and the direction — each with the words every front shows for it.
// The dialog's lists, the command line's words, its completion, the
// manual's tables and the dispatch all read them from here.
#ifndef MIRAVEL_CONVERT_CHOICES_H_
#define MIRAVEL_CONVERT_CHOICES_H_

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace miravel {

enum class LinkFormat { kOffice, kZdtran };
enum class DataType { kSchedule, kAnniversary, kActionList };
enum class Direction { kToOrganizer, kToZaurus };

// One entry of a choice. Its place in its list is its number: the index
// of the dialog's list, also taken by the command line.
template <class Value>
struct Choice {
  Value value;
  // The command line's word: "office".
  std::string_view word;
  // The dialog's label, UTF-8: "ｵﾌｨｽﾃﾞforｻﾞｳﾙｽVer.2.0".
  std::string_view label;
  // What the word means, for --help and the manual.
  std::string_view meaning;
};

inline constexpr Choice<LinkFormat> kLinkFormats[] = {
    {LinkFormat::kOffice, "office", "ｵﾌｨｽﾃﾞforｻﾞｳﾙｽVer.2.0", "link format 0"},
    // The dialog's label is spelled "ZDTARN", as it always has been; the
    // software, and every other text, is ZDTRAN.
    {LinkFormat::kZdtran, "zdtran", "ZDTARN", "link format 1, ZDTRAN"},
};
inline constexpr Choice<DataType> kDataTypes[] = {
    // "スケージュール" (not スケジュール) is the dialog's own spelling, kept.
    {DataType::kSchedule, "schedule", "スケージュール・カレンダー", "schedule entries"},
    {DataType::kAnniversary, "anniversary", "記念日", "anniversaries"},
    // The Zaurus's action list and Organizer 97's ToDo list, by both their
    // names; the word is the shorter one, and names the example files too.
    {DataType::kActionList, "todo", "アクションリスト・ToDo", "action list (ToDo) items"},
};
inline constexpr Choice<Direction> kDirections[] = {
    {Direction::kToOrganizer, "to-organizer", "ザウルス→オーガナイザー97", "Zaurus to Organizer 97"},
    {Direction::kToZaurus, "to-zaurus", "オーガナイザー97→ザウルス", "Organizer 97 to Zaurus"},
};

inline constexpr std::span<const Choice<LinkFormat>> Choices(LinkFormat) { return kLinkFormats; }
inline constexpr std::span<const Choice<DataType>> Choices(DataType) { return kDataTypes; }
inline constexpr std::span<const Choice<Direction>> Choices(Direction) { return kDirections; }

// The entry of a value; none for a value that is no entry of its list.
template <class Value>
constexpr const Choice<Value>* FindChoice(Value value) {
  for (const Choice<Value>& c : Choices(Value{})) {
    if (c.value == value) return &c;
  }
  return nullptr;
}

// The value of a list's n-th entry (from 0), or of the entry with this
// word; none for anything else.
template <class Value>
constexpr std::optional<Value> ChoiceAt(int n) {
  std::span<const Choice<Value>> list = Choices(Value{});
  if (n < 0 || static_cast<std::size_t>(n) >= list.size()) return std::nullopt;
  return list[static_cast<std::size_t>(n)].value;
}
template <class Value>
constexpr std::optional<Value> ChoiceNamed(std::string_view word) {
  for (const Choice<Value>& c : Choices(Value{})) {
    if (c.word == word) return c.value;
  }
  return std::nullopt;
}
// The place of a value in its list, or -1.
template <class Value>
constexpr int ChoiceIndex(Value value) {
  std::span<const Choice<Value>> list = Choices(Value{});
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].value == value) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_CHOICES_H_
