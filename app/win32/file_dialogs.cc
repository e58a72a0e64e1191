// The open and save dialogs of the two 参照 buttons: the system's own,
// with the dialog model's filters.
#include <windows.h>

#include <commdlg.h>

#include <vector>

#include "app/model/dialog_model.h"
#include "app/win32/parts.h"
#include "app/win32/text.h"

namespace miravel::win32 {
namespace {

// "label\0patterns\0...\0\0"
std::wstring FilterList(const std::vector<FileFilter>& filters) {
  std::wstring list;
  for (const FileFilter& f : filters) {
    list += ToUtf16(f.label) + L'\0';
    for (std::size_t i = 0; i < f.patterns.size(); ++i) list += (i > 0 ? L";" : L"") + ToUtf16(f.patterns[i]);
    list += L'\0';
  }
  return list + L'\0';
}

// The suffix without its dot, as the dialog takes it.
std::wstring Extension(const FileFilter& filter) {
  return ToUtf16(filter.suffix.empty() ? filter.suffix : filter.suffix.substr(1));
}

// Keeps the suffix that a name typed without one gets in step with the
// filter chosen.
UINT_PTR CALLBACK FollowFilter(HWND child, UINT message, WPARAM, LPARAM lparam) {
  if (message != WM_NOTIFY) return 0;
  auto* notice = reinterpret_cast<OFNOTIFYW*>(lparam);
  if (notice->hdr.code != CDN_TYPECHANGE) return 0;
  const auto& filters = *reinterpret_cast<const std::vector<FileFilter>*>(notice->lpOFN->lCustData);
  const DWORD chosen = notice->lpOFN->nFilterIndex;
  if (chosen >= 1 && chosen <= filters.size()) {
    std::wstring extension = Extension(filters[chosen - 1]);
    SendMessageW(GetParent(child), CDM_SETDEFEXT, 0, reinterpret_cast<LPARAM>(extension.c_str()));
  }
  return 0;
}

std::optional<std::string> Choose(HWND owner, bool save) {
  const std::vector<FileFilter> filters = save ? SaveFilters() : OpenFilters();
  const std::wstring list = FilterList(filters);
  const std::wstring extension = Extension(filters.front());
  std::vector<wchar_t> name(32768, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = list.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  // An output may be a new file; an existing one is overwritten only once
  // the user confirms it.
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ENABLESIZING |
                 (save ? OFN_ENABLEHOOK : OFN_FILEMUSTEXIST);
  if (save) {
    dialog.lpstrDefExt = extension.c_str();
    dialog.lpfnHook = FollowFilter;
    dialog.lCustData = reinterpret_cast<LPARAM>(&filters);
  }
  if (!(save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog))) return std::nullopt;
  return ToUtf8(name.data());
}

}  // namespace

std::optional<std::string> ChooseInput(HWND owner) { return Choose(owner, false); }
std::optional<std::string> ChooseOutput(HWND owner) { return Choose(owner, true); }

}  // namespace miravel::win32
