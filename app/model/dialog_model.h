// What the main dialog does, whatever draws it: the state of its controls,
// the settings they make, the request 実行 runs and the dialog's steps
// after its outcome, and the texts and choices it shows beside its
// template (the About box, the file filters, the progress window). The Qt
// dialog and the Win32 dialog are views of it: they tell it what the user
// did and show what it holds.
#ifndef MIRAVEL_APP_MODEL_DIALOG_MODEL_H_
#define MIRAVEL_APP_MODEL_DIALOG_MODEL_H_

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/preview_model.h"
#include "app/model/request_run.h"
#include "convert/choices.h"
#include "platform/env.h"
#include "request/progress_text.h"
#include "request/request.h"
#include "request/settings.h"

namespace miravel {

enum class PathField { kInput, kOutput };

// What the model asks of the window that shows it.
class DialogView {
 public:
  virtual ~DialogView() = default;
  // Writes the model's state into the controls. The controls' own change
  // notifications must not reach the model meanwhile.
  virtual void ShowState() = 0;
  virtual void FocusPath(PathField field) = 0;
  // Beeps when the message asks for it, then shows it in a modal box over
  // the dialog where it stands.
  virtual void ShowMessage(const Message& message) = 0;
  // Shows a run that has outlasted kProgressDelay in a modal progress
  // window, with the wait cursor, until it ends; the window's 中止, Escape
  // and its close button cancel it (RequestRun::Cancel).
  virtual void WaitWithProgress(RequestRun& run) = 0;
  // The file layer's name for a path as the user typed it (UTF-8).
  virtual std::string FileName(const std::string& text) { return text; }
};

// How long a run may last before its progress is shown: a shorter one
// looks as if the dialog had done it at once.
inline constexpr std::chrono::milliseconds kProgressDelay{500};

class DialogModel {
 public:
  // The items of the two lists, from the converter table; an item's place
  // is its index.
  static std::vector<std::string_view> LinkItems();
  static std::vector<std::string_view> DataTypeItems();
  static std::string_view DirectionLabel(Direction direction);

  // A list's selection, -1 for none; an index that is no item is none.
  int link_index() const { return link_ ? ChoiceIndex(*link_) : -1; }
  int data_type_index() const { return data_type_ ? ChoiceIndex(*data_type_) : -1; }
  void SelectLink(int index) { link_ = ChoiceAt<LinkFormat>(index); }
  void SelectDataType(int index) { data_type_ = ChoiceAt<DataType>(index); }

  // The direction buttons: pressing one turns it on and the other off;
  // nothing turns both off again.
  std::optional<Direction> direction() const { return direction_; }
  void PressDirection(Direction direction) { direction_ = direction; }

  bool pi3000() const { return pi3000_; }
  void SetPi3000(bool on) { pi3000_ = on; }

  // A path field's text as the user typed, chose or dropped it (UTF-8).
  const std::string& path(PathField field) const { return paths_[Index(field)]; }
  void SetPath(PathField field, std::string text) { paths_[Index(field)] = std::move(text); }

  // The settings the controls make; paths through the view's FileName.
  Settings MakeSettings(DialogView& view) const;

  // 実行: runs the request on the controls' settings, through `env`, and
  // then shows its message and takes the steps its outcome asks for (after
  // a header mismatch: the input field emptied and focused).
  RequestResult Execute(DialogView& view, Env& env);

  // The preview of the input the controls name, as their link software,
  // data type and direction read it; none, and why shown as a message,
  // where there is nothing to show.
  std::unique_ptr<PreviewModel> Preview(DialogView& view, Env& env) const;

 private:
  static int Index(PathField field) { return field == PathField::kInput ? 0 : 1; }

  std::optional<LinkFormat> link_;
  std::optional<DataType> data_type_;
  std::optional<Direction> direction_;
  bool pi3000_ = false;
  std::string paths_[2];
};

// The About entry of the system menu and of the context menu, and its
// command number, whose low four bits are the system's own.
inline constexpr std::string_view kAboutEntry = "ﾊﾞｰｼﾞｮﾝ情報(Miravel) (&A)...";
inline constexpr unsigned kAboutCommand = 0x0010;
constexpr bool IsAboutCommand(unsigned system_command) { return (system_command & 0xFFF0) == kAboutCommand; }

// The key that takes Alt to the About box: its entry's mnemonic.
inline constexpr char kAboutKey = 'A';
static_assert(kAboutEntry.find("(&A)") != std::string_view::npos);
// The preview's key (preview_model.h) is another, and not the help
// button's ﾍﾙﾌﾟ(&H), the template's one mnemonic.
static_assert(kPreviewKey != kAboutKey && kPreviewKey != 'H');

// The title of the message that says why there is no preview.
inline constexpr std::string_view kPreviewTitle = "ﾌﾟﾚﾋﾞｭｰ";

// The faces the dialogs are drawn in, the first of them the system has:
// the template's, then the Japanese UI faces of Windows.
std::span<const std::string_view> DialogFaces();

struct AboutText {
  std::string title;
  std::string version;
  // The three notice lines, in template order.
  std::string notices[3];
};
AboutText About();

// One choice of a file dialog: its label, its patterns, and the suffix a
// save dialog gives a name typed without one while it is chosen (none:
// "").
struct FileFilter {
  std::string label;
  std::vector<std::string> patterns;
  std::string suffix;
};
// The input's choices: CSV and TXT files, every file, then one for each
// other kind of input.
std::vector<FileFilter> OpenFilters();
// The output's: those two, then one for each other kind of output.
std::vector<FileFilter> SaveFilters();

// A message's text as it is to be wrapped: a word joiner (U+2060) between
// each two katakana of a word, so that a line never breaks inside one
// ("デバイス"), where Japanese line breaking would otherwise allow it.
std::string KeepWordsWhole(std::string_view utf8);

// A place on the screen, in pixels.
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  int right() const { return x + width; }   // the first column past it
  int bottom() const { return y + height; }
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// Where the icon is drawn in a minimised dialog's client area of size
// w × h: centred, rounding as the platform does, (w − cx + 1) / 2.
constexpr ScreenRect IconPlace(int w, int h, int cx, int cy) {
  return {(w - cx + 1) / 2, (h - cy + 1) / 2, cx, cy};
}

// The help window's size where the screen allows it.
inline constexpr int kHelpWidth = 560, kHelpHeight = 620;
// Where the help goes: beside the dialog, on the side with more room, as
// wide as it wants to be where that room allows, never larger than the
// screen, and over the dialog only where no side leaves `narrowest`.
ScreenRect PlaceBeside(const ScreenRect& dialog, const ScreenRect& screen, int width = kHelpWidth,
                       int height = kHelpHeight, int narrowest = 320);

// The progress window's texts.
inline constexpr std::string_view kProgressTitle = "Miravel";
inline constexpr std::string_view kProgressHeading = "変換しています…";
inline constexpr std::string_view kCancelLabel = "中止";

}  // namespace miravel

#endif  // MIRAVEL_APP_MODEL_DIALOG_MODEL_H_
