// The preview on the platform's own API: a virtual list view, which asks
// for the rows it shows and nothing else, in a dialog made in memory.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/model/preview_model.h"
#include "app/win32/parts.h"
#include "app/win32/text.h"

namespace miravel::win32 {
namespace {

constexpr int kListId = 1401;
constexpr UINT_PTR kPollTimer = 1;
// How often the window takes in what the counting thread has read.
constexpr UINT kPollMs = 100;
// A malformed record's row, as the Qt window tints it.
constexpr COLORREF kMalformedBack = RGB(0xFF, 0xDD, 0xDD);

struct Preview {
  std::unique_ptr<PreviewModel> model;
  HWND list = nullptr;
  std::wstring cell;  // a cell's text on its way into the list's own buffer, kept for the next
  int shown = 0;
};

Preview* Of(HWND window) { return reinterpret_cast<Preview*>(GetWindowLongPtrW(window, DWLP_USER)); }

void Update(HWND window, Preview& p) {
  // Whether the count was done before it is taken: the other way round, a
  // count finished in between would never be shown.
  const bool done = p.model->counted();
  const auto counted = static_cast<int>(std::min<std::int64_t>(p.model->rows(), INT32_MAX));
  if (counted != p.shown) {
    p.shown = counted;
    SendMessageW(p.list, LVM_SETITEMCOUNT, static_cast<WPARAM>(counted), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
  }
  SetWindowTextW(window, ToUtf16(p.model->Title()).c_str());
  if (done) KillTimer(window, kPollTimer);
}

void Init(HWND window, Preview& p) {
  RECT client;
  GetClientRect(window, &client);
  // The first column is the record's line; then the format's fields.
  p.list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS |
                               LVS_SINGLESEL,
                           0, 0, client.right, client.bottom, window, reinterpret_cast<HMENU>(kListId),
                           reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE)), nullptr);
  SendMessageW(p.list, WM_SETFONT, SendMessageW(window, WM_GETFONT, 0, 0), FALSE);
  ListView_SetExtendedListViewStyle(p.list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_INFOTIP);
  std::vector<std::string> names = p.model->ColumnNames();
  names.insert(names.begin(), "行");
  // Columns as wide as their characters, counted in digits, and a margin.
  SIZE digit{};
  HDC dc = GetDC(p.list);
  HGDIOBJ was = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(p.list, WM_GETFONT, 0, 0)));
  GetTextExtentPoint32W(dc, L"0", 1, &digit);
  SelectObject(dc, was);
  ReleaseDC(p.list, dc);
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::wstring name = ToUtf16(names[i]);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = name.data();
    column.cx = digit.cx * (i == 0 ? PreviewModel::kLineChars : p.model->ColumnChars(i - 1)) + 12;
    SendMessageW(p.list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
  Update(window, p);
  if (!p.model->counted()) SetTimer(window, kPollTimer, kPollMs, nullptr);
  SetFocus(p.list);
}

// What the list asks of the dialog: a cell's text, a row's tint, a tip.
LRESULT Notify(Preview& p, const NMHDR& header) {
  switch (header.code) {
    case LVN_GETDISPINFOW: {
      auto& info = reinterpret_cast<NMLVDISPINFOW&>(const_cast<NMHDR&>(header));
      if ((info.item.mask & LVIF_TEXT) == 0 || info.item.iItem >= p.shown) return 0;
      const RecordRow& row = p.model->Row(info.item.iItem);
      p.cell = ToUtf16(info.item.iSubItem == 0
                           ? std::to_string(row.line)
                           : p.model->Cell(info.item.iItem, static_cast<std::size_t>(info.item.iSubItem - 1)));
      lstrcpynW(info.item.pszText, p.cell.c_str(), info.item.cchTextMax);
      return 0;
    }
    case LVN_GETINFOTIPW: {
      auto& tip = reinterpret_cast<NMLVGETINFOTIPW&>(const_cast<NMHDR&>(header));
      if (tip.iItem >= p.shown) return 0;
      p.cell = ToUtf16(p.model->Tip(tip.iItem));
      if (!p.cell.empty()) lstrcpynW(tip.pszText, p.cell.c_str(), tip.cchTextMax);
      return 0;
    }
    case NM_CUSTOMDRAW: {
      auto& draw = reinterpret_cast<NMLVCUSTOMDRAW&>(const_cast<NMHDR&>(header));
      if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
      if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        const auto item = static_cast<std::int64_t>(draw.nmcd.dwItemSpec);
        if (item < p.shown && p.model->Row(item).malformed) draw.clrTextBk = kMalformedBack;
        return CDRF_DODEFAULT;
      }
      return CDRF_DODEFAULT;
    }
    default:
      return 0;
  }
}

INT_PTR CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lparam);
    Init(window, *reinterpret_cast<Preview*>(lparam));
    return FALSE;  // the focus is the list's
  }
  Preview* p = Of(window);
  if (p == nullptr) return FALSE;
  switch (message) {
    case WM_TIMER:
      if (wparam == kPollTimer) Update(window, *p);
      return TRUE;
    case WM_SIZE:
      MoveWindow(p->list, 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
      return TRUE;
    case WM_NOTIFY: {
      const auto& header = *reinterpret_cast<const NMHDR*>(lparam);
      if (header.idFrom != kListId) return FALSE;
      SetWindowLongPtrW(window, DWLP_MSGRESULT, Notify(*p, header));
      return TRUE;
    }
    case WM_COMMAND:
      // Escape, and the window's close.
      if (LOWORD(wparam) == IDCANCEL || LOWORD(wparam) == IDOK) {
        KillTimer(window, kPollTimer);
        EndDialog(window, IDCANCEL);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

// An empty, resizable dialog in the dialogs' face: the list fills it.
std::vector<WORD> PreviewTemplate() {
  const std::wstring& face = DialogFaceHere();
  std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
  auto* t = reinterpret_cast<DLGTEMPLATE*>(words.data());
  t->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX | DS_CENTER | DS_SETFONT |
             DS_MODALFRAME;
  t->cx = 400;
  t->cy = 220;
  words.insert(words.end(), {0, 0, 0});  // no menu, the dialog class, no title yet
  words.push_back(9);                    // the font's points
  for (wchar_t c : face.empty() ? std::wstring(L"MS UI Gothic") : face) words.push_back(static_cast<WORD>(c));
  words.push_back(0);
  if (words.size() % 2 != 0) words.push_back(0);
  return words;
}

}  // namespace

void RunPreview(HINSTANCE instance, HWND owner, std::unique_ptr<PreviewModel> model) {
  Preview preview;
  preview.model = std::move(model);
  std::vector<WORD> words = PreviewTemplate();
  DialogBoxIndirectParamW(instance, reinterpret_cast<const DLGTEMPLATE*>(words.data()), owner, Proc,
                          reinterpret_cast<LPARAM>(&preview));
}

}  // namespace miravel::win32
