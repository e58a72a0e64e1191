/*
 * Runs the main dialog as a Win32 dialog box and ties its controls to the model. Messages come in
 * through Proc, which finds the object behind the window, and go on to Handle, which passes
 * commands, drops and icon painting to their own methods. User changes are written into model_;
 * ShowState carries them the other way, from the model to the controls, with showing_ set so that
 * the notifications this raises are not taken for the user's. The model gets the dialog as its
 * DialogView when it executes or previews, and calls back through those overrides. The lists must
 * be filled before the first ShowState, which selects in them by index.
 */
#include "app/win32/convert_dlg.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <cwctype>

#include <vector>

#include "app/win32/parts.h"
#include "app/win32/resource.h"
#include "app/win32/text.h"
#include "platform/env.h"

namespace miravel::win32 {
namespace {

// Index() picks the entry here and in kBrowse, so both tables keep the input first and the output
// second.
constexpr int kPathEdit[] = {IDC_INPUT_PATH, IDC_OUTPUT_PATH};
// The preview's command, from the menus and Alt+V: no control's, no edit
// command's.
constexpr UINT kPreviewCommand = 0x0020;
constexpr int kBrowse[] = {IDC_BROWSE_INPUT, IDC_BROWSE_OUTPUT};

int Index(PathField field) { return field == PathField::kInput ? 0 : 1; }

// GetWindowRect answers in screen coordinates. The null source window means the screen, and the
// count of 2 maps the rectangle's two corners as points.
RECT ClientRectOf(HWND child, HWND dialog) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The model knows its choices by index, so the items are added in the order it gives them. The
// converted text is a temporary that lives until SendMessageW returns.
void FillList(HWND list, const std::vector<std::string_view>& items) {
  for (std::string_view item : items) {
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToUtf16(item).c_str()));
  }
}

// Where a context menu opened from the keyboard (at -1, -1) goes: under
// the control that has the focus.
POINT MenuPoint(HWND control, LPARAM lparam) {
  // The signed macros matter: on a monitor left of or above the primary one the coordinates are
  // negative, and LOWORD would turn -200 into 65336.
  POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  if (at.x == -1 && at.y == -1) {
    RECT r;
    GetWindowRect(control, &r);
    at = {r.left + 8, r.bottom};
  }
  return at;
}

// An edit field's own context menu, as the system's has it, with the
// preview and About under it; the command chosen is done here.
void EditMenu(HWND edit, LPARAM lparam, HINSTANCE instance, HWND dialog) {
  SetFocus(edit);
  // The positions are taken through pointers because the message's return value has only 16 bits
  // for each, too few for a long text.
  DWORD from = 0, to = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  const bool selected = from != to;
  const auto length = static_cast<DWORD>(GetWindowTextLengthW(edit));
  // Each command is the very message later sent to the edit, so no table of translations is
  // needed. A null label makes a separator. Select-all is greyed for an empty field and for one
  // already selected whole: with 5 characters, from 0 to 5.
  const struct {
    UINT command;
    const wchar_t* label;
    bool enabled;
  } entries[] = {
      {EM_UNDO, L"元に戻す(&U)", SendMessageW(edit, EM_CANUNDO, 0, 0) != 0},
      {0, nullptr, false},
      {WM_CUT, L"切り取り(&T)", selected},
      {WM_COPY, L"コピー(&C)", selected},
      {WM_PASTE, L"貼り付け(&P)", IsClipboardFormatAvailable(CF_UNICODETEXT) != 0},
      {WM_CLEAR, L"削除(&D)", selected},
      {0, nullptr, false},
      {EM_SETSEL, L"すべて選択(&A)", length > 0 && (from != 0 || to != length)},
      {0, nullptr, false},
  };
  HMENU menu = CreatePopupMenu();
  for (const auto& e : entries) {
    AppendMenuW(menu, e.label == nullptr ? MF_SEPARATOR : MF_STRING | (e.enabled ? 0 : MF_GRAYED), e.command,
                e.label);
  }
  AppendMenuW(menu, MF_STRING, kPreviewCommand, ToUtf16(kPreviewEntry).c_str());
  AppendMenuW(menu, MF_STRING, kAboutCommand, ToUtf16(kAboutEntry).c_str());
  POINT at = MenuPoint(edit, lparam);
  // TPM_RETURNCMD hands the choice back here instead of sending WM_COMMAND to the edit; 0 means
  // the menu was dismissed.
  auto chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, edit, nullptr));
  DestroyMenu(menu);
  if (chosen == kPreviewCommand) {
    // Posted, so the preview opens from the dialog's own message handling, after this menu's
    // message is done with.
    PostMessageW(dialog, WM_COMMAND, kPreviewCommand, 0);
  } else if (IsAboutCommand(chosen)) {
    RunAbout(instance, dialog);
  } else if (chosen == EM_SETSEL) {
    // Select-all needs its range, 0 to -1. The zeros the other commands are sent with would only
    // put the caret at the start.
    SendMessageW(edit, EM_SETSEL, 0, -1);
  } else if (chosen != 0) {
    SendMessageW(edit, chosen, 0, 0);
  }
}

// The path fields' context menus carry the preview and About too.
LRESULT CALLBACK PathEditProc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR instance) {
  // Answering the message here keeps the edit's built-in menu from opening and the dialog's own
  // WM_CONTEXTMENU case from running as well. The reference data is the module instance given to
  // SetWindowSubclass.
  if (message == WM_CONTEXTMENU) {
    EditMenu(edit, lparam, reinterpret_cast<HINSTANCE>(instance), GetParent(edit));
    return 0;
  }
  return DefSubclassProc(edit, message, wparam, lparam);
}

}  // namespace

// The object itself travels as the dialog's parameter, for Proc to pick up. OnCommand ends the
// dialog with IDCANCEL, which gives exit code 0; another result, such as -1 for a dialog that
// could not be made, gives 1.
int ConvertDlg::Run() {
  INT_PTR ended = RunDialog(instance_, IDD_MIRAVEL_DIALOG, nullptr, Proc, reinterpret_cast<LPARAM>(this));
  return ended == IDCANCEL ? 0 : 1;
}

INT_PTR CALLBACK ConvertDlg::Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The pointer and window_ are set before Handle runs, since Item() needs the window. Messages
  // that come before WM_INITDIALOG, such as WM_SETFONT, find no pointer yet and get the default
  // handling.
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lparam);
    reinterpret_cast<ConvertDlg*>(lparam)->window_ = window;
  }
  auto* dialog = reinterpret_cast<ConvertDlg*>(GetWindowLongPtrW(window, DWLP_USER));
  return dialog != nullptr ? dialog->Handle(message, wparam, lparam) : FALSE;
}

// TRUE tells the dialog manager that the message is dealt with; FALSE leaves it to the default
// handling.
INT_PTR ConvertDlg::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      return TRUE;  // the focus goes to the first tab stop, list 1006
    case WM_COMMAND:
      OnCommand(LOWORD(wparam), HIWORD(wparam));
      return TRUE;
    case WM_SYSCOMMAND:
      // Moving, sizing and closing stay with the default handling, which turns a close into the
      // IDCANCEL command.
      if (!IsAboutCommand(static_cast<unsigned>(wparam))) return FALSE;
      RunAbout(instance_, window_);
      return TRUE;
    case WM_MENUCHAR:
      // Alt and a key that no control's mnemonic takes: Alt+A is About, as
      // in the system menu, once the menu the key began has closed.
      // Alt+V the preview.
      if (std::towupper(LOWORD(wparam)) == static_cast<wint_t>(kAboutKey)) {
        PostMessageW(window_, WM_SYSCOMMAND, kAboutCommand, 0);
        // A dialog procedure's return value is not the message's answer: that goes into
        // DWLP_MSGRESULT, and TRUE says it is there. MNC_CLOSE in the high word closes the menu
        // without the beep for an unknown key.
        SetWindowLongPtrW(window_, DWLP_MSGRESULT, MAKELRESULT(0, MNC_CLOSE));
        return TRUE;
      }
      if (std::towupper(LOWORD(wparam)) == static_cast<wint_t>(kPreviewKey)) {
        PostMessageW(window_, WM_COMMAND, kPreviewCommand, 0);
        SetWindowLongPtrW(window_, DWLP_MSGRESULT, MAKELRESULT(0, MNC_CLOSE));
        return TRUE;
      }
      return FALSE;
    case WM_CONTEXTMENU: {
      HMENU menu = CreatePopupMenu();
      AppendMenuW(menu, MF_STRING, kPreviewCommand, ToUtf16(kPreviewEntry).c_str());
      AppendMenuW(menu, MF_STRING, kAboutCommand, ToUtf16(kAboutEntry).c_str());
      POINT at = MenuPoint(GetFocus() != nullptr ? GetFocus() : window_, lparam);
      int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr);
      DestroyMenu(menu);
      if (static_cast<UINT>(chosen) == kPreviewCommand) OnPreview();
      if (IsAboutCommand(static_cast<unsigned>(chosen))) RunAbout(instance_, window_);
      return TRUE;
    }
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wparam));
      return TRUE;
    case WM_PAINT:
      // Only a minimized window is painted here. Otherwise FALSE lets the dialog paint itself as
      // usual.
      if (!IsIconic(window_)) return FALSE;
      OnPaintIconic();
      return TRUE;
    case WM_QUERYDRAGICON:
      // One of the few messages whose answer is the dialog procedure's return value itself, so
      // DWLP_MSGRESULT is not used.
      return reinterpret_cast<INT_PTR>(icon_);
    case WM_DESTROY:
      if (help_ != nullptr) DestroyWindow(help_);  // the help goes with the program
      return TRUE;
    default:
      return FALSE;
  }
}

void ConvertDlg::OnInitDialog() {
  FillList(Item(IDC_LINK_SOFT), DialogModel::LinkItems());
  FillList(Item(IDC_DATA_TYPE), DialogModel::DataTypeItems());
  SetDlgItemTextW(window_, IDC_TO_ORGANIZER, ToUtf16(DialogModel::DirectionLabel(Direction::kToOrganizer)).c_str());
  SetDlgItemTextW(window_, IDC_TO_ZAURUS, ToUtf16(DialogModel::DirectionLabel(Direction::kToZaurus)).c_str());
  // Five buttons carry the default style; Enter in a field means 実行.
  SendMessageW(window_, DM_SETDEFID, IDOK, 0);

  wchar_t about[128];
  // Without the string resource the system menu is left as it is, with no stray separator.
  if (LoadStringW(instance_, IDS_ABOUTBOX, about, static_cast<int>(std::size(about))) > 0) {
    // FALSE asks for this window's own copy of the menu, which may be changed; its entry comes
    // back as WM_SYSCOMMAND.
    HMENU menu = GetSystemMenu(window_, FALSE);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kAboutCommand, about);
  }
  // LR_SHARED leaves the icon with the system, so nothing here destroys it.
  icon_ = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                        GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_SHARED));
  auto small = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                             LR_SHARED));
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  for (int id : kPathEdit) SetWindowSubclass(Item(id), PathEditProc, 1, reinterpret_cast<DWORD_PTR>(instance_));
  ShowState();
}

// The model makes the preview and may give none, in which case no window opens. The window takes
// ownership of the one it gets.
void ConvertDlg::OnPreview() {
  std::unique_ptr<PreviewModel> preview = model_.Preview(*this, DefaultEnv());
  if (preview != nullptr) RunPreview(instance_, window_, std::move(preview));
}

void ConvertDlg::OnCommand(int id, int code) {
  // A menu's command, tested before the control ids; the notification code plays no part.
  if (static_cast<UINT>(id) == kPreviewCommand) return OnPreview();
  switch (id) {
    case IDC_LINK_SOFT:
    case IDC_DATA_TYPE:
      if (code != CBN_SELCHANGE || showing_) return;
      if (int index = static_cast<int>(SendMessageW(Item(id), CB_GETCURSEL, 0, 0)); id == IDC_LINK_SOFT) {
        model_.SelectLink(index);
      } else {
        model_.SelectDataType(index);
      }
      return;
    case IDC_PI3000:
      if (code == BN_CLICKED && !showing_) model_.SetPi3000(IsDlgButtonChecked(window_, id) == BST_CHECKED);
      return;
    case IDC_TO_ORGANIZER:
    case IDC_TO_ZAURUS:
      if (code != BN_CLICKED || showing_) return;
      // The model decides what a press does, and the controls are then redrawn from it, so the
      // buttons show its direction and not merely the click.
      model_.PressDirection(id == IDC_TO_ORGANIZER ? Direction::kToOrganizer : Direction::kToZaurus);
      ShowState();
      return;
    case IDC_INPUT_PATH:
    case IDC_OUTPUT_PATH:
      // SetWindowTextW raises EN_CHANGE before it returns. Without the showing_ test, ShowState
      // would feed its own text back into the model.
      if (code == EN_CHANGE && !showing_) {
        model_.SetPath(id == IDC_INPUT_PATH ? PathField::kInput : PathField::kOutput, ToUtf8(WindowText(Item(id))));
      }
      return;
    case IDOK:
      model_.Execute(*this, DefaultEnv());
      return;
    case IDCANCEL:
      EndDialog(window_, IDCANCEL);
      return;
    case ID_HELP:
      // ShowHelp reuses the window of the handle it is given if that still exists and otherwise
      // makes a new one, so its result replaces the old handle.
      help_ = ShowHelp(instance_, window_, help_);
      return;
    case IDC_BROWSE_INPUT:
      // Cancelling the file dialog gives no path and leaves the field alone.
      if (std::optional<std::string> path = ChooseInput(window_)) SetPath(PathField::kInput, *path);
      return;
    case IDC_BROWSE_OUTPUT:
      if (std::optional<std::string> path = ChooseOutput(window_)) SetPath(PathField::kOutput, *path);
      return;
    default:
      return;
  }
}

void ConvertDlg::ShowState() {
  showing_ = true;
  SendMessageW(Item(IDC_LINK_SOFT), CB_SETCURSEL, static_cast<WPARAM>(model_.link_index()), 0);
  SendMessageW(Item(IDC_DATA_TYPE), CB_SETCURSEL, static_cast<WPARAM>(model_.data_type_index()), 0);
  CheckDlgButton(window_, IDC_TO_ORGANIZER, model_.direction() == Direction::kToOrganizer ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window_, IDC_TO_ZAURUS, model_.direction() == Direction::kToZaurus ? BST_CHECKED : BST_UNCHECKED);
  // Checking a radio button takes the tab stop from the others of its
  // group; both stay tab stops, as the template has them.
  for (int id : {IDC_TO_ORGANIZER, IDC_TO_ZAURUS}) {
    SetWindowLongW(Item(id), GWL_STYLE, GetWindowLongW(Item(id), GWL_STYLE) | WS_TABSTOP);
  }
  CheckDlgButton(window_, IDC_PI3000, model_.pi3000() ? BST_CHECKED : BST_UNCHECKED);
  for (PathField field : {PathField::kInput, PathField::kOutput}) {
    std::wstring text = ToUtf16(model_.path(field));
    // Rewriting an unchanged text would move the caret.
    HWND edit = Item(kPathEdit[Index(field)]);
    if (WindowText(edit) != text) SetWindowTextW(edit, text.c_str());
  }
  showing_ = false;
}

void ConvertDlg::FocusPath(PathField field) {
  // With TRUE the message takes a control's handle. Unlike a bare SetFocus, it keeps the dialog's
  // default button right and selects the field's text.
  SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(kPathEdit[Index(field)])), TRUE);
}

void ConvertDlg::ShowMessage(const Message& message) {
  // The flags go to MessageBoxW unchanged, so the model must supply MB_ values. The button pressed
  // is not reported back.
  if (message.beep) MessageBeep(0);
  MessageBoxW(window_, ToUtf16(message.text).c_str(), ToUtf16(message.title).c_str(),
              static_cast<UINT>(message.flags));
}

void ConvertDlg::WaitWithProgress(RequestRun& run) { RunProgress(instance_, window_, run); }

void ConvertDlg::SetPath(PathField field, const std::string& path) {
  // The model comes first, because ShowState writes the field from it.
  model_.SetPath(field, path);
  ShowState();
  // The caret at the end, so that the file's own name is in sight.
  HWND edit = Item(kPathEdit[Index(field)]);
  const auto end = static_cast<WPARAM>(GetWindowTextLengthW(edit));
  // Equal ends place the caret without selecting anything. EM_SETSEL does not scroll, hence the
  // message after it.
  SendMessageW(edit, EM_SETSEL, end, static_cast<LPARAM>(end));
  SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

std::optional<PathField> ConvertDlg::PathFieldAt(POINT client) const {
  // A row is its label, its field and its 参照, from the dialog's edge.
  for (PathField field : {PathField::kInput, PathField::kOutput}) {
    RECT edit = ClientRectOf(Item(kPathEdit[Index(field)]), window_);
    RECT browse = ClientRectOf(Item(kBrowse[Index(field)]), window_);
    // An edit from y 40 to 54 beside a button from 38 to 56 gives a row from 38 to 56. PtInRect
    // leaves out the right and bottom edges, so 55 is inside and 56 is not.
    RECT row{0, std::min(edit.top, browse.top), browse.right, std::max(edit.bottom, browse.bottom)};
    if (PtInRect(&row, client)) return field;
  }
  return std::nullopt;
}

void ConvertDlg::OnDropFiles(HDROP drop) {
  POINT at;
  // The point is in the dialog's client coordinates, as PathFieldAt expects.
  DragQueryPoint(drop, &at);
  std::optional<PathField> field = PathFieldAt(at);
  // One file, not a folder, on a path row.
  if (field && DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
    // The first query gives the length without the terminator, the second the characters copied.
    // For an 8-character name the buffer holds 9 and is then cut to 8, dropping the terminator.
    std::wstring name(DragQueryFileW(drop, 0, nullptr, 0) + 1, L'\0');
    name.resize(DragQueryFileW(drop, 0, name.data(), static_cast<UINT>(name.size())));
    DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      SetPath(*field, ToUtf8(name));
    }
  }
  // Reached whether or not the drop was taken, since the handle's memory must be released either
  // way.
  DragFinish(drop);
}

void ConvertDlg::OnPaintIconic() {
  PAINTSTRUCT paint;
  // BeginPaint and EndPaint mark the window as painted; without them Windows would keep sending
  // WM_PAINT.
  HDC dc = BeginPaint(window_, &paint);
  SendMessageW(window_, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  RECT client;
  GetClientRect(window_, &client);
  // DrawIcon draws at the system's icon size, so that same size is used to work out the place.
  ScreenRect place = IconPlace(client.right - client.left, client.bottom - client.top, GetSystemMetrics(SM_CXICON),
                               GetSystemMetrics(SM_CYICON));
  DrawIcon(dc, place.x, place.y, icon_);
  EndPaint(window_, &paint);
}

}  // namespace miravel::win32
