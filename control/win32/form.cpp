#include "control/win32/form.h"

#include <olectl.h>

#include "control/version.h"
#include "control/win32/com_util.h"
#include "control/win32/errors.h"
#include "control/win32/module.h"
#include "win32/screen.h"

namespace qz::win32 {

namespace {

// Layout of the form, in pixels.
constexpr RECT kLabel1 = {1, 34, 1 + 274, 34 + 13};
constexpr int kComboX = 58, kComboY = 8, kComboW = 204, kComboListH = 160;
constexpr int kComboId = 100;

constexpr wchar_t kComboSelfProp[] = L"QZTALLIX.Form";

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
  parking_.Reset(CreateHandledWindow(WindowKind::Parking, WS_EX_TOOLWINDOW, WS_POPUP, 0, 0, 0, 0,
                                     nullptr, nullptr));
  if (!parking_) CreationFailed();
  DWORD style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | BorderStyleBits(props_.AxBorderStyle);
  if (props_.Visible) style |= WS_VISIBLE;
  form_.Reset(CreateHandledWindow(WindowKind::Form, WS_EX_CONTROLPARENT |
                                                        BorderExStyleBits(props_.AxBorderStyle),
                                  style, 0, 0, kFormWidth, kFormHeight, parking_.Get(), this));
  if (!form_) CreationFailed();
  combo_ = MakeWindow(0, L"COMBOBOX", L"",
                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, kComboX,
                      kComboY, kComboW, kComboListH, form_.Get(),
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kComboId)), ModuleInstance(),
                      nullptr);
  if (!combo_) CreationFailed();
  ::SetPropW(combo_, kComboSelfProp, this);
  comboProc_ = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(combo_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboProc)));
  ::SetWindowTextW(form_.Get(), Wide(props_.Caption));
  UpdateFont();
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
  lf.lfHeight = -::MulDiv(static_cast<int>(std::min<int64_t>(props_.Font.Size, INT32_MAX)),
                          ScreenPixelsPerInch(), 720000);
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
  font_ = std::move(font);
  if (combo_) ::SendMessageW(combo_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), TRUE);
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
  ::InvalidateRect(w, nullptr, TRUE);
}

void ControlForm::Dock(HWND parent, const RECT& pos) {
  if (!form_) return;
  ::SetParent(form_.Get(), parent);
  docked_ = true;
  Move(pos);
  ::ShowWindow(form_.Get(), props_.Visible ? SW_SHOWNA : SW_HIDE);
}

void ControlForm::Park() {
  if (!docked_ || !form_) return;
  // The focus stays with the container.
  HWND parent = ::GetParent(form_.Get());
  if (HasFocus() && parent) ::SetFocus(parent);
  ::ShowWindow(form_.Get(), SW_HIDE);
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
  // Image1 holds no picture: nothing to draw in its place.
  SelectObjectScope font(dc, font_.Get());
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
  RECT label = kLabel1;
  ::DrawTextW(dc, Wide(kLabelCaption), -1, &label, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
}

void ControlForm::Draw(HDC dc, const RECT& bounds) {
  if (!form_) return;
  int saved = ::SaveDC(dc);
  POINT old{};
  ::OffsetViewportOrgEx(dc, bounds.left, bounds.top, &old);
  ::IntersectClipRect(dc, 0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top);
  ::SendMessageW(form_.Get(), WM_PRINT, reinterpret_cast<WPARAM>(dc),
                 PRF_CLIENT | PRF_CHILDREN | PRF_NONCLIENT | PRF_ERASEBKGND);
  ::RestoreDC(dc, saved);
}

HCURSOR ControlForm::CursorFor(short cursor) const {
  // The form's Cursor values: 0 is the default, the negative values name the
  // system's shapes.
  static const struct {
    short value;
    LPCWSTR id;
  } kCursors[] = {
      {0, IDC_ARROW},        {-2, IDC_ARROW},   {-3, IDC_CROSS},     {-4, IDC_IBEAM},
      {-6, IDC_SIZENESW},    {-7, IDC_SIZENS},  {-8, IDC_SIZENWSE},  {-9, IDC_SIZEWE},
      {-10, IDC_UPARROW},    {-11, IDC_WAIT},   {-18, IDC_NO},       {-19, IDC_APPSTARTING},
      {-20, IDC_HELP},       {-21, IDC_HAND},   {-22, IDC_SIZEALL},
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
    case WM_NCDESTROY:
      if (!closing_) {
        // Destroyed from outside: forget the windows, and tell the control.
        form_.Detach();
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
