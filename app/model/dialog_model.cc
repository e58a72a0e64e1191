/*
 * Holds the dialog's state and decisions without any Qt type, and reaches the screen only through
 * the DialogView passed to a call. Execute and Preview both freeze the current choices into a
 * Settings by way of MakeSettings; Execute then plays the finished run's steps back to the view,
 * while Preview hands over an opened model. The remaining functions supply list labels, file
 * filters, faces, About text, line-break control and window placement as plain values for the
 * widgets to convert.
 */
#include "app/model/dialog_model.h"

#include <algorithm>

#include "miravel_version.h"
#include "request/outputs.h"

namespace miravel {
namespace {

template <class Value>
std::vector<std::string_view> Labels() {
  std::vector<std::string_view> labels;
  for (const Choice<Value>& c : Choices(Value{})) labels.push_back(c.label);
  return labels;
}

// "*.CSV *.TXT *.csv *.txt": each word a pattern.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  // A run of spaces yields no empty word, because end equals at there; after the last word at
  // becomes size + 1, which ends the loop.
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    if (end > at) words.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

FileFilter FilterOf(const FileKindEntry& kind) {
  return {std::string(kind.filter_label), Words(kind.filter_patterns), std::string(kind.suffix)};
}

// CSV, every file, then the other kinds of a registry.
template <class Entry>
std::vector<FileFilter> FiltersOf(std::span<const Entry> kinds) {
  // The registry must hold at least one entry, with the CSV kind first: front() and subspan(1) are
  // undefined on an empty span.
  std::vector<FileFilter> filters = {FilterOf(kinds.front()), {"全部(*.*)", {"*"}, ""}};
  for (const Entry& kind : kinds.subspan(1)) filters.push_back(FilterOf(kind));
  return filters;
}

// The katakana of a word, full and half width, with the long vowel mark
// and the sound marks; not the middle dot, which parts words.
bool IsKatakana(char32_t c) {
  return (c >= U'\u30A1' && c <= U'\u30FA') || c == U'\u30FC' || (c >= U'\uFF66' && c <= U'\uFF9F');
}

// The character that starts at `at` of a UTF-8 text, and its length.
char32_t CharAt(std::string_view s, std::size_t at, std::size_t* length) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char lead = byte(at);
  *length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  // A sequence cut off by the end of the text counts as one byte, so nothing is read past the end
  // and the caller still advances.
  if (at + *length > s.size()) *length = 1;
  // The mask keeps the lead byte's payload bits: for E3 82 A2 the length is 3, the mask 0x0F, and
  // the result U+30A2.
  char32_t c = *length == 1 ? lead : lead & (0x7F >> *length);
  for (std::size_t i = 1; i < *length; ++i) c = (c << 6) | (byte(at + i) & 0x3F);
  return c;
}

}  // namespace

// Puts a word joiner (U+2060) between neighbouring katakana, so that a line does not break inside
// such a word. All other bytes are copied unchanged. The result is for display only, since a path
// with joiners in it would name another file.
std::string KeepWordsWhole(std::string_view utf8) {
  std::string out;
  bool after_katakana = false;
  for (std::size_t at = 0, length; at < utf8.size(); at += length) {
    bool katakana = IsKatakana(CharAt(utf8, at, &length));
    if (katakana && after_katakana) out += "\u2060";
    out.append(utf8.substr(at, length));
    after_katakana = katakana;
  }
  return out;
}

std::vector<std::string_view> DialogModel::LinkItems() { return Labels<LinkFormat>(); }
std::vector<std::string_view> DialogModel::DataTypeItems() { return Labels<DataType>(); }
std::string_view DialogModel::DirectionLabel(Direction direction) {
  const Choice<Direction>* choice = FindChoice(direction);
  return choice != nullptr ? choice->label : std::string_view();
}

Settings DialogModel::MakeSettings(DialogView& view) const {
  Settings s;
  s.link = link_;
  s.data_type = data_type_;
  s.direction = direction_;
  s.input_path = view.FileName(path(PathField::kInput));
  s.output_path = view.FileName(path(PathField::kOutput));
  s.pi3000 = pi3000_;
  return s;
}

// The progress view appears only if the run outlasts kProgressDelay. Wait comes before steps() is
// read, so messages are shown in order, once the run is over.
RequestResult DialogModel::Execute(DialogView& view, Env& env) {
  RequestRun run(MakeSettings(view), env);
  if (!run.WaitFor(kProgressDelay)) view.WaitWithProgress(run);
  run.Wait();
  for (const RequestStep& step : run.steps()) {
    switch (step.kind) {
      case RequestStep::Kind::kMessage:
        view.ShowMessage(step.message);
        break;
      case RequestStep::Kind::kAfterHeaderMismatch:
        // The next file is typed or chosen afresh; all else stays.
        SetPath(PathField::kInput, {});
        // ShowState copies the model's path into the field, so it has to follow the emptying.
        view.ShowState();
        view.FocusPath(PathField::kInput);
        break;
    }
  }
  return run.result();
}

std::span<const std::string_view> DialogFaces() {
  // DialogFont takes the first installed face and inserts a name at index 1, so order matters and
  // the list must not be empty.
  static constexpr std::string_view kFaces[] = {"ＭＳ Ｐゴシック", "Yu Gothic UI", "Meiryo UI", "MS UI Gothic"};
  return kFaces;
}

AboutText About() {
  return {"ﾊﾞｰｼﾞｮﾝ情報 Miravel",
          "Miravel Version " MIRAVEL_VERSION,
          {MIRAVEL_WHAT, MIRAVEL_LICENCE, MIRAVEL_COPYRIGHT}};
}

std::vector<FileFilter> OpenFilters() { return FiltersOf(Inputs()); }

std::vector<FileFilter> SaveFilters() { return FiltersOf(Outputs()); }

// Picks the roomier side, the right on a tie, and shrinks the width to fit, but not below
// narrowest. With a screen from 0 to 1000, a dialog from 300 to 800 and narrowest 320, the left
// has 292, so a wanted 600 becomes 320 at x = 0, overlapping the dialog by 20.
ScreenRect PlaceBeside(const ScreenRect& dialog, const ScreenRect& screen, int width, int height,
                       int narrowest) {
  constexpr int kGap = 8;
  width = std::min(width, screen.width);
  height = std::min(height, screen.height);
  int right_room = screen.right() - dialog.right() - kGap;
  int left_room = dialog.x - screen.x - kGap;
  bool right = right_room >= left_room;
  int room = std::max(right ? right_room : left_room, 0);
  width = std::min(width, std::max(room, std::min(narrowest, screen.width)));
  int x = right ? std::min(dialog.right() + kGap, screen.right() - width)
                : std::max(dialog.x - kGap - width, screen.x);
  // The height was cut to the screen's above, which keeps clamp's lower bound from exceeding its
  // upper one.
  int y = std::clamp(dialog.y, screen.y, screen.bottom() - height);
  return {x, y, width, height};
}

// On failure the reason has already been shown when null is returned, so the caller only has to
// stop.
std::unique_ptr<PreviewModel> DialogModel::Preview(DialogView& view, Env& env) const {
  std::string why;
  std::unique_ptr<PreviewModel> preview = PreviewModel::Open(MakeSettings(view), env, &why);
  if (preview == nullptr) view.ShowMessage({why, std::string(kPreviewTitle), kFlagsExclamation, true});
  return preview;
}

}  // namespace miravel
