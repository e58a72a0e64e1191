// The dialog's other windows: the About box, the open and save dialogs,
// the progress window and the help; and the templates they are made from.
#ifndef MIRAVEL_APP_WIN32_PARTS_H_
#define MIRAVEL_APP_WIN32_PARTS_H_

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace miravel {
class PreviewModel;
class RequestRun;
}

namespace miravel::win32 {

// The face the dialogs are drawn in here: the template's where the system
// has it, else the first Japanese UI face it has, else any Japanese one.
const std::wstring& DialogFaceHere();
// Template `id` of the program's resources in that face, DWORD-aligned as
// the system takes it; empty where there is none.
std::vector<DWORD> DialogTemplate(HINSTANCE instance, int id);
// Runs the dialog of template `id` modally over `owner`, in that face.
INT_PTR RunDialog(HINSTANCE instance, int id, HWND owner, DLGPROC proc, LPARAM param);

// The About box, template 100, modal over `owner`.
void RunAbout(HINSTANCE instance, HWND owner);

// The full path (UTF-8) of an existing file to read, or of a file to
// write (an existing one only once the user has confirmed overwriting
// it); none when the user cancels. A name typed without a suffix gets the
// chosen filter's.
std::optional<std::string> ChooseInput(HWND owner);
std::optional<std::string> ChooseOutput(HWND owner);

// The progress window of a long run, modal over `owner` until the run
// ends; 中止, Escape and its close button cancel the run.
void RunProgress(HINSTANCE instance, HWND owner, RequestRun& run);

// The preview of the dialog's input, modal over `owner` until Escape or
// its close.
void RunPreview(HINSTANCE instance, HWND owner, std::unique_ptr<PreviewModel> preview);

// The help window beside `dialog`, made the first time; shown and raised.
HWND ShowHelp(HINSTANCE instance, HWND dialog, HWND help);

}  // namespace miravel::win32

#endif  // MIRAVEL_APP_WIN32_PARTS_H_
