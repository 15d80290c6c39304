#include "control/win32/form.h"

#include <olectl.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "control/version.h"
#include "win32/com_util.h"
#include "control/win32/errors.h"
#include "control/win32/module.h"
#include "win32/drop_down.h"
#include "win32/screen.h"

namespace qz::win32 {

namespace {

// The components' places at 96 pixels per inch: left, top, width, height.
// Image1 (7,4 45 x 29) holds no picture and has nothing to draw.
struct Place {
  int x, y, w, h;
};
constexpr Place kLabel1 = {1, 34, 274, 13};
constexpr Place kDeviceList = {58, 8, 204, 21};  // closed
constexpr int kDeviceListDropDown = 160;         // what the opened list adds
constexpr int kLabelId = 101, kComboId = 100;

constexpr wchar_t kComboSelfProp[] = L"QZTALLIX.Form";

// WM_DPICHANGED_AFTERPARENT: a child window's pixels per inch changed with
// its parent's (systems newer than those this build targets).
constexpr UINT kDpiChangedAfterParent = 0x02E3;

int Scale(int value, int dpi) { return ::MulDiv(value, dpi, 96); }

RECT Scaled(const Place& p, int dpi) {
  const int x = Scale(p.x, dpi), y = Scale(p.y, dpi);
  return {x, y, x + Scale(p.w, dpi), y + Scale(p.h, dpi)};
}

COLORREF ToColorRef(uint32_t oleColor) {
  COLORREF cr = 0;
  if (FAILED(::OleTranslateColor(oleColor, nullptr, &cr))) cr = ::GetSysColor(COLOR_BTNFACE);
  return cr;
}

DWORD BorderStyleBits(TxBorderStyle b) {
  return b == TxBorderStyle::Single ? WS_BORDER : b == TxBorderStyle::Raised ? WS_DLGFRAME : 0;
}
DWORD BorderExStyleBits(TxBorderStyle b) {
  return b == TxBorderStyle::Sunken ? WS_EX_CLIENTEDGE : 0;
}

int TextWidth(HDC dc, std::u16string_view text) {
  SIZE size{};
  ::GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text.data()),
                          static_cast<int>(text.size()), &size);
  return size.cx;
}

// True when a cut before text[i] would split a character: the second
// half of a surrogate pair, or a mark that goes with the character before.
bool InsideCharacter(std::u16string_view text, size_t i) {
  if (i == 0 || i >= text.size()) return false;
  const wchar_t c = static_cast<wchar_t>(text[i]);
  if (IS_LOW_SURROGATE(c)) return true;
  WORD type = 0;
  return ::GetStringTypeW(CT_CTYPE3, &c, 1, &type) && (type & C3_NONSPACING);
}

// text as it fits width pixels in the font selected into dc: whole, or
// cut after a whole character (and the blanks before the cut) and ended
// with an ellipsis ("..." where the font has no ellipsis character);
// empty when not even the ellipsis fits.
std::u16string FitWithEllipsis(HDC dc, std::u16string_view text, int width) {
  if (TextWidth(dc, text) <= width) return std::u16string(text);
  WORD glyph = 0;
  const bool hasEllipsis =
      ::GetGlyphIndicesW(dc, L"\u2026", 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == 1 &&
      glyph != 0xFFFF;
  const std::u16string_view ellipsis = hasEllipsis ? u"\u2026" : u"...";
  int fit = 0;
  SIZE size{};
  const int room = width - TextWidth(dc, ellipsis);
  if (room < 0 ||
      !::GetTextExtentExPointW(dc, reinterpret_cast<const wchar_t*>(text.data()),
                               static_cast<int>(text.size()), room, &fit, nullptr, &size)) {
    return TextWidth(dc, ellipsis) <= width ? std::u16string(ellipsis) : std::u16string();
  }
  size_t n = static_cast<size_t>(std::clamp(fit, 0, static_cast<int>(text.size())));
  for (;;) {
    while (n > 0 && InsideCharacter(text, n)) --n;
    size_t end = n;
    while (end > 0 && text[end - 1] == u' ') --end;
    std::u16string shown(text.substr(0, end));
    shown += ellipsis;
    // Kerning and overhangs can make the whole a little wider than its parts.
    if (n == 0 || TextWidth(dc, shown) <= width) return shown;
    --n;
  }
}

}  // namespace

// --- ControlForm ---------------------------------------------------------------

const char16_t* ControlForm::LabelCaption() { return kLabelCaption; }

void ControlForm::CreationFailed() {
  // The windows made so far go with the members that hold them; they do not
  // report their end to the control.
  closing_ = true;
  ThrowLastError("Cannot create the form");
}

ControlForm::ControlForm(FormEvents& events) : events_(events) {
  if (!MakeWindows()) CreationFailed();
}

bool ControlForm::EnsureWindows() { return form_ || MakeWindows(); }

bool ControlForm::EnsureParking() {
  // The parking window is the form's own, but its thread's windows can be
  // destroyed by others.
  if (parking_ && !::IsWindow(parking_.Get())) parking_.Detach();
  if (!parking_) {
    parking_.Reset(CreateHandledWindow(WindowKind::Parking, WS_EX_TOOLWINDOW, WS_POPUP, 0, 0, 0, 0,
                                       nullptr, nullptr));
  }
  return static_cast<bool>(parking_);
}

bool ControlForm::MakeWindows() {
  if (!EnsureParking()) return false;
  dpi_ = WindowDpi(parking_.Get());
  DWORD style =
      WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | BorderStyleBits(props_.AxBorderStyle);
  if (props_.Visible) style |= WS_VISIBLE;
  form_.Reset(CreateHandledWindow(
      WindowKind::Form, WS_EX_CONTROLPARENT | BorderExStyleBits(props_.AxBorderStyle), style, 0, 0,
      Scale(kFormWidth, Dpi()), Scale(kFormHeight, Dpi()), parking_.Get(), this));
  if (!form_) return false;
  label_ = MakeWindow(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0,
                      0, 0, 0, form_.Get(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLabelId)),
                      ModuleInstance(), nullptr);
  if (!label_) {
    DropWindows();
    return false;
  }
  combo_ = MakeWindow(0, L"COMBOBOX", L"",
                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0, 0,
                      0, form_.Get(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kComboId)),
                      ModuleInstance(), nullptr);
  if (!combo_) {
    DropWindows();
    return false;
  }
  ::SetPropW(combo_, kComboSelfProp, this);
  comboProc_ = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(combo_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboProc)));
  ::SetWindowTextW(form_.Get(), Wide(props_.Caption));
  UpdateFont();
  Layout();
  return true;
}

void ControlForm::DropWindows() {
  const DWORD error = ::GetLastError();
  const bool closing = std::exchange(closing_, true);
  form_.Reset();
  label_ = nullptr;
  combo_ = nullptr;
  closing_ = closing;
  ::SetLastError(error);
}

ControlForm::~ControlForm() {
  closing_ = true;
  if (combo_ && ::IsWindow(combo_)) {
    ::SetWindowLongPtrW(combo_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(comboProc_));
    ::RemovePropW(combo_, kComboSelfProp);
  }
  form_.Reset();
  parking_.Reset();
}

void ControlForm::UpdateFont() {
  LOGFONTW lf{};
  lf.lfHeight =
      -::MulDiv(static_cast<int>(std::min<int64_t>(props_.Font.Size, INT32_MAX)), Dpi(), 720000);
  lf.lfWeight = props_.Font.Weight;
  lf.lfItalic = props_.Font.Italic;
  lf.lfUnderline = props_.Font.Underline;
  lf.lfStrikeOut = props_.Font.Strikethrough;
  lf.lfCharSet = static_cast<BYTE>(props_.Font.Charset);
  lf.lfQuality = DEFAULT_QUALITY;
  std::u16string face = props_.Font.Name.substr(0, LF_FACESIZE - 1);
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  UniqueFont font(::CreateFontIndirectW(&lf));
  if (!font.Get()) return;  // keep the previous font
  // The windows take the new font before the old one goes.
  for (HWND w : {label_, combo_}) {
    if (w) ::SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
  }
  font_ = std::move(font);
}

void ControlForm::ApplyDpi(int dpi) {
  if (dpi <= 0 || !form_) return;
  dpi_ = dpi;
  UpdateFont();
  Layout();
  ::RedrawWindow(form_.Get(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void ControlForm::Layout() {
  if (!form_ || !label_ || !combo_) return;
  const int dpi = Dpi();
  RECT client{};
  ::GetClientRect(form_.Get(), &client);
  // The device list at its place, no wider than the form.
  RECT list = Scaled(kDeviceList, dpi);
  list.right = std::max(list.left, std::min(list.right, client.right));
  PlaceDropDown(combo_, list, Scale(kDeviceListDropDown, dpi));
  // Label1 at its place, as far from the form's right edge as from its
  // left, and as high as a line of the font; its caption as it fits.
  RECT label = Scaled(kLabel1, dpi);
  label.right = std::max(label.left, std::min(label.right, client.right - label.left));
  std::u16string shown;
  if (HDC dc = ::GetDC(label_)) {
    SelectObjectScope font(dc, font_.Get());
    TEXTMETRICW tm{};
    if (::GetTextMetricsW(dc, &tm)) {
      label.bottom = std::max(label.bottom, label.top + static_cast<int>(tm.tmHeight));
    }
    shown = FitWithEllipsis(dc, kLabelCaption, label.right - label.left);
    ::ReleaseDC(label_, dc);
  }
  label.bottom = std::max(label.top, std::min(label.bottom, client.bottom));
  ::MoveWindow(label_, label.left, label.top, label.right - label.left, label.bottom - label.top,
               TRUE);
  ::SetWindowTextW(label_, Wide(shown));
}

void ControlForm::ApplyProperties() {
  HWND w = form_.Get();
  if (!w) return;
  ::SetWindowTextW(w, Wide(props_.Caption));
  LONG_PTR style = ::GetWindowLongPtrW(w, GWL_STYLE);
  style &= ~static_cast<LONG_PTR>(WS_BORDER | WS_DLGFRAME);
  style |= BorderStyleBits(props_.AxBorderStyle);
  ::SetWindowLongPtrW(w, GWL_STYLE, style);
  LONG_PTR ex = ::GetWindowLongPtrW(w, GWL_EXSTYLE);
  ex &= ~static_cast<LONG_PTR>(WS_EX_CLIENTEDGE);
  ex |= BorderExStyleBits(props_.AxBorderStyle);
  ::SetWindowLongPtrW(w, GWL_EXSTYLE, ex);
  ::SetWindowPos(w, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  ::EnableWindow(w, props_.Enabled);
  ::ShowWindow(w, props_.Visible ? SW_SHOWNA : SW_HIDE);
  UpdateFont();
  Layout();
  ::RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void ControlForm::Dock(HWND parent, const RECT& pos) {
  if (!form_) return;
  ::SetParent(form_.Get(), parent);
  docked_ = true;
  // The container's window may be on a screen of other pixels per inch.
  if (const int dpi = WindowDpi(form_.Get()); dpi != dpi_) ApplyDpi(dpi);
  Move(pos);
  ::ShowWindow(form_.Get(), props_.Visible ? SW_SHOWNA : SW_HIDE);
}

void ControlForm::Park() {
  if (!docked_ || !form_) return;
  // The focus stays with the container.
  HWND parent = ::GetParent(form_.Get());
  if (HasFocus() && parent) ::SetFocus(parent);
  ::ShowWindow(form_.Get(), SW_HIDE);
  // Without a parking window to go to, the form stays hidden where it is.
  if (!EnsureParking()) return;
  ::SetParent(form_.Get(), parking_.Get());
  docked_ = false;
  if (props_.Visible) ::ShowWindow(form_.Get(), SW_SHOWNA);
}

void ControlForm::Move(const RECT& pos) {
  if (!form_) return;
  ::SetWindowPos(form_.Get(), nullptr, pos.left, pos.top, pos.right - pos.left,
                 pos.bottom - pos.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void ControlForm::FocusFirstControl() {
  if (!form_) return;
  if (combo_ && ::IsWindowEnabled(combo_) && ::IsWindowVisible(combo_)) {
    ::SetFocus(combo_);
  } else {
    ::SetFocus(form_.Get());
  }
}

bool ControlForm::HasFocus() const {
  if (!form_) return false;
  HWND f = ::GetFocus();
  return f && (f == form_.Get() || ::IsChild(form_.Get(), f));
}

void ControlForm::PaintContent(HDC dc, const RECT& client) {
  UniqueBrush back(::CreateSolidBrush(ToColorRef(props_.Color)));
  ::FillRect(dc, &client, back.Get());
  // Image1 holds no picture: nothing to draw in its place; Label1 and the
  // device list draw themselves.
}

void ControlForm::Draw(HDC dc, const RECT& bounds) {
  if (!form_) return;
  int saved = ::SaveDC(dc);
  POINT old{};
  ::OffsetViewportOrgEx(dc, bounds.left, bounds.top, &old);
  ::IntersectClipRect(dc, 0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top);
  ::SendMessageW(form_.Get(), WM_PRINT, reinterpret_cast<WPARAM>(dc),
                 PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND);
  // Then the components, the bottom of the z-order first, each at its
  // place from the window's corner: not every system's WM_PRINT prints a
  // window's children. Each draws into a bitmap of its own, since a
  // system's controls may clip their drawing to their own corner of the DC.
  RECT window{};
  ::GetWindowRect(form_.Get(), &window);
  HWND first = ::GetWindow(form_.Get(), GW_CHILD);
  for (HWND child = first ? ::GetWindow(first, GW_HWNDLAST) : nullptr; child;
       child = ::GetWindow(child, GW_HWNDPREV)) {
    RECT r{};
    ::GetWindowRect(child, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (!::IsWindowVisible(child) || w <= 0 || h <= 0) continue;
    HDC screen = ::GetDC(nullptr);
    MemoryDC mem(screen);
    UniqueBitmap bitmap(::CreateCompatibleBitmap(screen, w, h));
    ::ReleaseDC(nullptr, screen);
    if (!mem.Get() || !bitmap.Get()) continue;
    SelectObjectScope select(mem.Get(), bitmap.Get());
    ::SendMessageW(child, WM_PRINT, reinterpret_cast<WPARAM>(mem.Get()),
                   PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
    ::BitBlt(dc, r.left - window.left, r.top - window.top, w, h, mem.Get(), 0, 0, SRCCOPY);
  }
  ::RestoreDC(dc, saved);
}

HCURSOR ControlForm::CursorFor(short cursor) const {
  // The form's Cursor values: 0 is the default, the negative values name the
  // system's shapes.
  static const struct {
    short value;
    LPCWSTR id;
  } kCursors[] = {
      {0, IDC_ARROW},     {-2, IDC_ARROW},  {-3, IDC_CROSS},    {-4, IDC_IBEAM},
      {-6, IDC_SIZENESW}, {-7, IDC_SIZENS}, {-8, IDC_SIZENWSE}, {-9, IDC_SIZEWE},
      {-10, IDC_UPARROW}, {-11, IDC_WAIT},  {-18, IDC_NO},      {-19, IDC_APPSTARTING},
      {-20, IDC_HELP},    {-21, IDC_HAND},  {-22, IDC_SIZEALL},
  };
  if (cursor == -1) return nullptr;  // no cursor
  for (const auto& c : kCursors) {
    if (c.value == cursor) return ::LoadCursorW(nullptr, c.id);
  }
  return ::LoadCursorW(nullptr, IDC_ARROW);
}

LRESULT ControlForm::HandleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;  // painted with the content
    case WM_PRINTCLIENT: {
      RECT rc;
      ::GetClientRect(hwnd, &rc);
      PaintContent(reinterpret_cast<HDC>(wp), rc);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(hwnd, &ps);
      RECT rc;
      ::GetClientRect(hwnd, &rc);
      if (props_.DoubleBuffered && rc.right > 0 && rc.bottom > 0) {
        MemoryDC mem(dc);
        UniqueBitmap bmp(::CreateCompatibleBitmap(dc, rc.right, rc.bottom));
        if (mem.Get() && bmp.Get()) {
          SelectObjectScope sel(mem.Get(), bmp.Get());
          PaintContent(mem.Get(), rc);
          ::BitBlt(dc, 0, 0, rc.right, rc.bottom, mem.Get(), 0, 0, SRCCOPY);
        } else {
          PaintContent(dc, rc);
        }
      } else {
        PaintContent(dc, rc);
      }
      ::EndPaint(hwnd, &ps);
      events_.FormPaint();
      return 0;
    }
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wp) == hwnd && LOWORD(lp) == HTCLIENT) {
        ::SetCursor(CursorFor(props_.Cursor));
        return TRUE;
      }
      break;
    case WM_MOUSEACTIVATE:
      events_.FormFocusIn();
      return MA_ACTIVATE;
    case WM_SETFOCUS:
      events_.FormFocusIn();
      return 0;
    case WM_LBUTTONDOWN:
      mouseDown_ = true;
      ::SetCapture(hwnd);
      return 0;
    case WM_LBUTTONUP:
      if (mouseDown_) {
        mouseDown_ = false;
        if (::GetCapture() == hwnd) ::ReleaseCapture();
        POINT pt = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        RECT rc;
        ::GetClientRect(hwnd, &rc);
        if (::PtInRect(&rc, pt)) events_.FormClick();
      }
      return 0;
    case WM_CAPTURECHANGED:
      mouseDown_ = false;
      return 0;
    case WM_LBUTTONDBLCLK:
      mouseDown_ = true;
      ::SetCapture(hwnd);
      events_.FormDblClick();
      return 0;
    case WM_CHAR: {
      short key = static_cast<short>(wp);
      events_.FormKeyPress(key);
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS;
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(lp) == combo_ && combo_) {
        if (HIWORD(wp) == CBN_SELCHANGE) events_.DeviceListClick();
        if (HIWORD(wp) == CBN_SETFOCUS) events_.FormFocusIn();
        return 0;
      }
      break;
    case WM_SIZE:
      Layout();
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_.Get());
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lp) == label_ && label_) {
        // Label1 on the form's colour.
        HDC dc = reinterpret_cast<HDC>(wp);
        const COLORREF back = ToColorRef(props_.Color);
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        ::SetBkColor(dc, back);
        ::SetDCBrushColor(dc, back);
        return reinterpret_cast<LRESULT>(::GetStockObject(DC_BRUSH));
      }
      break;
    case WM_DPICHANGED:
      ApplyDpi(LOWORD(wp));
      return 0;
    case kDpiChangedAfterParent:
      ApplyDpi(WindowDpi(hwnd));
      return 0;
    case WM_NCDESTROY:
      if (!closing_) {
        // Destroyed from outside: forget the windows, and tell the control.
        form_.Detach();
        label_ = nullptr;
        combo_ = nullptr;
        docked_ = false;
        events_.FormWindowLost();
        return 0;
      }
      break;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK ControlForm::ComboProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = static_cast<ControlForm*>(::GetPropW(hwnd, kComboSelfProp));
  if (!self) return ::DefWindowProcW(hwnd, msg, wp, lp);
  WNDPROC original = self->comboProc_;
  if (msg == WM_CHAR && self->props_.KeyPreview) {
    // The form sees the key first and may change or swallow it.
    short key = static_cast<short>(wp);
    self->events_.FormKeyPress(key);
    // The handler may have destroyed the control and with it this window.
    if (key == 0 || !::IsWindow(hwnd) || !::GetPropW(hwnd, kComboSelfProp)) return 0;
    wp = static_cast<WPARAM>(static_cast<unsigned short>(key));
  }
  return ::CallWindowProcW(original, hwnd, msg, wp, lp);
}

}  // namespace qz::win32
