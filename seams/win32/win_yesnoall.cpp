/*
 * Builds the Yes / No / All dialog's template as a run of 16-bit words in memory and runs the
 * dialog. The constructor writes the dialog header and five items with zero positions and sizes.
 * On WM_INITDIALOG the procedure loads the chosen system icon, then Layout measures the text and
 * places the icon, the text, the buttons and the dialog itself. A button or Cancel command ends
 * the dialog with its id, which is also stored in the YesNoAllState passed as the creation
 * parameter.
 */
#include "seams/win32/win_yesnoall.h"

#include <algorithm>
#include <string>

namespace qz::win32 {

namespace {

// Predefined class atoms, written after 0xFFFF in an item in place of a class name.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kStaticClass = 0x0082;

class TemplateWriter {
 public:
  explicit TemplateWriter(std::vector<WORD>& w) : w_(w) {}
  void Word(WORD v) { w_.push_back(v); }
  void Dword(DWORD v) {
    // The low word comes first, the little-endian order the template expects.
    Word(LOWORD(v));
    Word(HIWORD(v));
  }
  void Text(std::wstring_view s) {
    // An embedded NUL would end the string early, so it is written as a space.
    for (wchar_t c : s) Word(c == L'\0' ? L' ' : static_cast<WORD>(c));
    Word(0);
  }
  void Align() {
    // Each item must start on a DWORD boundary, and because the vector's storage starts
    // DWORD-aligned, an even word count is enough.
    if (w_.size() % 2 != 0) Word(0);
  }
  void Item(DWORD style, WORD id, WORD cls, std::wstring_view title) {
    Align();
    Dword(style | WS_CHILD | WS_VISIBLE);
    Dword(0);                             // extended style
    // x, y, cx and cy.
    for (int i = 0; i < 4; ++i) Word(0);  // placed when the dialog starts
    Word(id);
    // 0xFFFF marks the next word as a class atom rather than a class name.
    Word(0xFFFF);
    Word(cls);
    Text(title);
    Word(0);  // no creation data
  }

 private:
  std::vector<WORD>& w_;
};

std::wstring TextOf(HWND wnd) {
  int n = ::GetWindowTextLengthW(wnd);
  if (n <= 0) return {};
  // One extra element holds the terminator GetWindowTextW writes; the count it returns then trims
  // the string, to empty on failure.
  std::wstring s(static_cast<size_t>(n) + 1, L'\0');
  n = ::GetWindowTextW(wnd, s.data(), n + 1);
  s.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return s;
}

// Sizes the text to fit, then the icon, the buttons and the dialog around it,
// centred on the work area.
void Layout(HWND dlg, bool withIcon) {
  // MapDialogRect turns dialog units into pixels for the dialog's font, so every measure below is
  // in pixels.
  RECT du = {7, 7, 50, 14};  // margin, button size (dialog units)
  ::MapDialogRect(dlg, &du);
  RECT du2 = {4, 0, 260, 0};  // gap between buttons, preferred text width
  ::MapDialogRect(dlg, &du2);
  const int margin = du.left, bw = du.right, bh = du.bottom, gap = du2.left;

  // These values stay in use if the work area cannot be read.
  RECT work = {0, 0, 1024, 768};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);

  HWND textWnd = ::GetDlgItem(dlg, kYesNoAllTextId);
  HWND iconWnd = ::GetDlgItem(dlg, kYesNoAllIconId);
  std::wstring text = TextOf(textWnd);
  // DT_CALCRECT wraps at this preferred width and sets the height, or a larger width when a word
  // cannot break.
  RECT tr = {0, 0, du2.right, 0};
  // The text is measured in the static control's own font, which is restored afterwards; an empty
  // text is measured as one space so it keeps one line's height.
  if (HDC dc = ::GetDC(textWnd)) {
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageW(textWnd, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    ::DrawTextW(dc, text.empty() ? L" " : text.c_str(), -1, &tr,
                DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    if (old) ::SelectObject(dc, old);
    ::ReleaseDC(textWnd, dc);
  }
  const int iconW = withIcon ? ::GetSystemMetrics(SM_CXICON) : 0;
  const int iconH = withIcon ? ::GetSystemMetrics(SM_CYICON) : 0;
  const int textX = margin + (withIcon ? iconW + margin : 0);
  // The text may use the work area's width less its left offset and margins, but never less than
  // one button's width.
  const int maxTextW = std::max<int>(bw, (work.right - work.left) - textX - 3 * margin);
  const int textW = std::min<int>(std::max<int>(tr.right - tr.left, 1), maxTextW);
  const int textH = std::max<int>(tr.bottom - tr.top, 1);
  // A text shorter than the icon is centred on it; e.g. an icon 32 high and a text 16 high give
  // textY of margin + 8.
  const int textY = margin + std::max(0, (iconH - textH) / 2);
  const int contentBottom = std::max(textY + textH, margin + iconH);

  const int buttonsW = 3 * bw + 2 * gap;
  // The client area is as wide as the text row or the three buttons with their margins, whichever
  // is more.
  const int clientW = std::max(textX + textW + margin, buttonsW + 2 * margin);
  const int buttonsY = contentBottom + margin;
  const int clientH = buttonsY + bh + margin;

  if (withIcon)
    ::SetWindowPos(iconWnd, nullptr, margin, margin, iconW, iconH, SWP_NOZORDER | SWP_NOACTIVATE);
  else
    ::ShowWindow(iconWnd, SW_HIDE);
  ::SetWindowPos(textWnd, nullptr, textX, textY, textW, textH, SWP_NOZORDER | SWP_NOACTIVATE);
  const int ids[3] = {IDYES, IDNO, kYesNoAllAllId};
  // The three buttons are centred as a group.
  int x = (clientW - buttonsW) / 2;
  for (int id : ids) {
    ::SetWindowPos(::GetDlgItem(dlg, id), nullptr, x, buttonsY, bw, bh,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    x += bw + gap;
  }

  // Adds the caption and frame for the dialog's own styles to the client size.
  RECT wr = {0, 0, clientW, clientH};
  ::AdjustWindowRectEx(&wr, static_cast<DWORD>(::GetWindowLongPtrW(dlg, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongPtrW(dlg, GWL_EXSTYLE)));
  // The dialog is centred on the work area, and one larger than the area starts at the area's top
  // left corner.
  const int w = wr.right - wr.left, h = wr.bottom - wr.top;
  ::SetWindowPos(dlg, nullptr, work.left + std::max(0L, (work.right - work.left - w) / 2),
                 work.top + std::max(0L, (work.bottom - work.top - h) / 2), w, h,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

YesNoAllTemplate::YesNoAllTemplate(std::wstring_view caption, std::wstring_view text) {
  TemplateWriter t(words_);
  // DS_SETFONT puts the point size and face name after the caption in the header.
  t.Dword(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT);
  t.Dword(0);                             // extended style
  // This count must match the five Item calls below.
  t.Word(5);                              // items
  for (int i = 0; i < 4; ++i) t.Word(0);  // sized when the dialog starts
  t.Word(0);                              // no menu
  t.Word(0);                              // the standard dialog class
  t.Text(caption);
  // The point size of the font named next.
  t.Word(8);
  t.Text(L"MS Shell Dlg");
  t.Item(SS_ICON, kYesNoAllIconId, kStaticClass, L"");
  t.Item(SS_LEFT | SS_NOPREFIX, kYesNoAllTextId, kStaticClass, text);
  // WS_GROUP starts the tab group, and BS_DEFPUSHBUTTON makes Yes the choice for Enter.
  t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, IDYES, kButtonClass, L"&Yes");
  t.Item(BS_PUSHBUTTON | WS_TABSTOP, IDNO, kButtonClass, L"&No");
  t.Item(BS_PUSHBUTTON | WS_TABSTOP, kYesNoAllAllId, kButtonClass, L"&All");
}

LPCWSTR SystemIconOf(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Information:
      return IDI_INFORMATION;
    case BoxIcon::Warning:
      return IDI_WARNING;
    case BoxIcon::Error:
      return IDI_ERROR;
    case BoxIcon::Question:
      return IDI_QUESTION;
    case BoxIcon::None:
      break;
  }
  // With no icon, Layout hides the icon control.
  return nullptr;
}

INT_PTR CALLBACK YesNoAllProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      auto* state = reinterpret_cast<YesNoAllState*>(lParam);
      ::SetWindowLongPtrW(dlg, DWLP_USER, lParam);
      // A null state or icon skips loading, and the layout then runs without an icon.
      HICON icon = state && state->icon ? ::LoadIconW(nullptr, state->icon) : nullptr;
      if (icon)
        ::SendDlgItemMessageW(dlg, kYesNoAllIconId, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
      Layout(dlg, icon != nullptr);
      return TRUE;  // focus on the first button, Yes
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      // Commands with other ids are left unhandled.
      if (id != IDYES && id != IDNO && id != kYesNoAllAllId && id != IDCANCEL) break;
      if (auto* state = reinterpret_cast<YesNoAllState*>(::GetWindowLongPtrW(dlg, DWLP_USER)))
        state->chosen = id;
      ::EndDialog(dlg, id);
      return TRUE;
    }
    default:
      break;
  }
  // FALSE leaves the message to the default dialog handling.
  return FALSE;
}

}  // namespace qz::win32
