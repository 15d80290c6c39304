#include "control/win32/about_box.h"

#include <memory>
#include <vector>

#include "control/version.h"
#include "win32/com_util.h"
#include "control/win32/errors.h"
#include "control/win32/module.h"
#include "control/win32/window_util.h"

namespace qz::win32 {

namespace {

constexpr int kClientWidth = 267;
constexpr int kClientHeight = 154;

struct Child {
  const wchar_t* cls;
  const char16_t* text;
  DWORD style;
  int id;
  RECT rc;  // x, y, width, height
  bool bold;
};

const Child kChildren[] = {
    {L"STATIC", u"QZPOS", SS_LEFT | SS_NOPREFIX, 101, {8, 8, 251, 18}, true},          // NameLbl
    {L"STATIC", u"Description", SS_LEFT | SS_NOPREFIX, 102, {8, 32, 251, 16}, false},  // DescLbl
    {L"STATIC", kAboutLine1, SS_LEFT | SS_NOPREFIX, 103, {8, 56, 251, 16}, false},
    {L"STATIC", kAboutLine2, SS_LEFT | SS_NOPREFIX, 104, {8, 76, 251, 16}, false},
    {L"BUTTON", u"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, {96, 116, 75, 25}, false},  // OkBtn
};

UniqueFont MakeFont(bool bold) {
  LOGFONTW lf{};
  lf.lfHeight = -11;
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  wcscpy(lf.lfFaceName, L"MS Sans Serif");
  return UniqueFont(::CreateFontIndirectW(&lf));
}

}  // namespace

INT_PTR TQZPOSAbout::ShowModal() {
  // An empty dialog template: the controls are placed in pixels when the
  // box opens.
  std::vector<WORD> tmpl(64, 0);
  auto* dt = reinterpret_cast<DLGTEMPLATE*>(tmpl.data());
  dt->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  dt->dwExtendedStyle = WS_EX_DLGMODALFRAME;
  dt->cdit = 0;
  dt->cx = 180;
  dt->cy = 100;
  WORD* p = reinterpret_cast<WORD*>(dt + 1);
  *p++ = 0;  // no menu
  *p++ = 0;  // the dialog class
  for (const wchar_t* t = L"About"; *t; ++t) *p++ = static_cast<WORD>(*t);
  *p++ = 0;

  INT_PTR r = ::DialogBoxIndirectParamW(ModuleInstance(), dt, nullptr, &DialogProc,
                                        reinterpret_cast<LPARAM>(this));
  if (r <= 0) ThrowLastError("The about box could not be shown");
  return r;
}

void TQZPOSAbout::InitDialog(HWND hwnd) {
  normal_ = MakeFont(false);
  bold_ = MakeFont(true);
  for (const Child& c : kChildren) {
    HWND w =
        MakeWindow(0, c.cls, Wide(c.text), WS_CHILD | WS_VISIBLE | c.style, c.rc.left, c.rc.top,
                   c.rc.right, c.rc.bottom, hwnd,
                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), ModuleInstance(), nullptr);
    HFONT f = c.bold ? bold_.Get() : normal_.Get();
    if (w && f) ::SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(f), FALSE);
  }
  // Client area 267 x 154, centred on the screen.
  RECT rc = {0, 0, kClientWidth, kClientHeight};
  ::AdjustWindowRectEx(&rc, static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE)));
  int w = rc.right - rc.left, h = rc.bottom - rc.top;
  RECT work{};
  if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
    work = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  }
  int x = work.left + ((work.right - work.left) - w) / 2;
  int y = work.top + ((work.bottom - work.top) - h) / 2;
  ::SetWindowPos(hwnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  ::SetFocus(::GetDlgItem(hwnd, IDOK));
}

INT_PTR CALLBACK TQZPOSAbout::DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      reinterpret_cast<TQZPOSAbout*>(lp)->InitDialog(hwnd);
      return FALSE;  // the focus is set
    case WM_COMMAND:
      // OK is the default and the cancel button: Enter, Escape and the
      // close box all close the box with OK.
      if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
        ::EndDialog(hwnd, IDOK);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

void ShowAboutBox() {
  auto box = std::make_unique<TQZPOSAbout>();
  box->ShowModal();
}

}  // namespace qz::win32
