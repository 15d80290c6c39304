#include "disk/win32/win_forms.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "win32/code_module.h"
#include "win32/text.h"

namespace qz::win32 {

// ------------------------------------------------------------ places, colours, fonts

int ScreenPixelsPerInch() {
  int ppi = 0;
  if (HDC dc = ::GetDC(nullptr)) {
    ppi = ::GetDeviceCaps(dc, LOGPIXELSY);
    ::ReleaseDC(nullptr, dc);
  }
  return ppi > 0 ? ppi : 96;
}

int ScaleFrom96(int value, int ppi) { return TFont::MulDivRounded(value, ppi, 96); }

COLORREF ColorRefOf(uint32_t color) {
  if ((color >> 24) == 0x80) return ::GetSysColor(static_cast<int>(color & 0xFF));
  return color & 0x00FFFFFF;
}

LOGFONTW LogFontOf(const TFont& font, int ppi) {
  LOGFONTW lf = {};
  lf.lfHeight =
      TFont::MulDivRounded(font.Height, ppi, TFont::EffectivePixelsPerInch(font.PixelsPerInch));
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  const std::wstring face = WidenUtf8(font.Name);
  const size_t n = std::min<size_t>(face.size(), LF_FACESIZE - 1);
  std::copy_n(face.begin(), n, lf.lfFaceName);
  lf.lfFaceName[n] = L'\0';
  return lf;
}

TFont FontOf(const LOGFONTW& lf, int ppi, const TFont& like) {
  TFont font = like;
  const std::wstring_view face(lf.lfFaceName, ::wcsnlen(lf.lfFaceName, LF_FACESIZE));
  font.Name = NarrowUtf8(face);
  font.Height = TFont::MulDivRounded(lf.lfHeight, TFont::EffectivePixelsPerInch(like.PixelsPerInch),
                                     ppi > 0 ? ppi : 96);
  return font;
}

UniqueFontHandle CreateFontHandle(const TFont& font, int ppi) {
  const LOGFONTW lf = LogFontOf(font, ppi);
  return UniqueFontHandle(::CreateFontIndirectW(&lf));
}

std::wstring WindowText(HWND wnd) {
  const int n = ::GetWindowTextLengthW(wnd);
  if (n <= 0) return {};
  std::wstring s(static_cast<size_t>(n) + 1, L'\0');
  const int got = ::GetWindowTextW(wnd, s.data(), n + 1);
  s.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return s;
}

// ------------------------------------------------------------ font dialog

bool FontDialog::Execute(HWND owner, TFont& font, int ppi) const {
  LOGFONTW lf = LogFontOf(font, ppi);
  CHOOSEFONTW cf = {};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = owner;
  cf.lpLogFont = &lf;
  cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
  if (MinFontSize != 0 || MaxFontSize != 0) {
    cf.Flags |= CF_LIMITSIZE;
    cf.nSizeMin = MinFontSize;
    cf.nSizeMax = MaxFontSize;
  }
  if (!chooser || !chooser(cf)) return false;
  font = FontOf(lf, ppi, font);
  return true;
}

// ------------------------------------------------------------ forms

namespace {

enum class ContainerKind { GroupBox, TabSheet, Panel };

const wchar_t* ClassOf(ContainerKind kind) {
  switch (kind) {
    case ContainerKind::GroupBox: return kGroupBoxClass;
    case ContainerKind::TabSheet: return kTabSheetClass;
    case ContainerKind::Panel: break;
  }
  return kPanelClass;
}

bool IsEdit(HWND wnd) {
  wchar_t cls[16] = {};
  ::GetClassNameW(wnd, cls, 16);
  return ::lstrcmpiW(cls, L"Edit") == 0;
}

// Read-only edits keep the window colour, as editable ones have.
bool EditColours(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg != WM_CTLCOLORSTATIC || !IsEdit(reinterpret_cast<HWND>(lp))) return false;
  HDC dc = reinterpret_cast<HDC>(wp);
  ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
  ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
  result = reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
  return true;
}

}  // namespace

struct Form::Container {
  ContainerKind kind;
  int ppi;
  HFONT font = nullptr;  // not owned
  COLORREF color = CLR_INVALID;  // the panel's text colour; invalid: button text
};

void Form::RegisterClasses() {
  static const bool registered = [] {
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TAB_CLASSES | ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&icc);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.hInstance = CodeModule();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpfnWndProc = FormProc;
    wc.lpszClassName = kFormClass;
    ::RegisterClassExW(&wc);
    wc.lpfnWndProc = ContainerProc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    for (ContainerKind k : {ContainerKind::GroupBox, ContainerKind::TabSheet, ContainerKind::Panel}) {
      wc.lpszClassName = ClassOf(k);
      ::RegisterClassExW(&wc);
    }
    return true;
  }();
  (void)registered;
}

Form::Form(HWND owner, std::wstring_view caption, int width, int height, const TFont& font)
    : owner_(owner) {
  RegisterClasses();
  ppi_ = ScreenPixelsPerInch();
  font_ = CreateFontHandle(font, ppi_);
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT;
  RECT r = {0, 0, Scale(width), Scale(height)};
  ::AdjustWindowRectEx(&r, style, FALSE, exStyle);
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int x = (::GetSystemMetrics(SM_CXSCREEN) - w) / 2;
  const int y = (::GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  const std::wstring title(caption);
  hwnd_ = ::CreateWindowExW(exStyle, kFormClass, title.c_str(), style, x, y, w, h, owner, nullptr,
                            CodeModule(), this);
  if (hwnd_) ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
}

Form::~Form() {
  if (ownerDisabled_) ::EnableWindow(owner_, TRUE);
  if (hwnd_) ::DestroyWindow(hwnd_);
}

SIZE Form::TextExtent(std::wstring_view text, bool wrap, int width) const {
  SIZE size = {0, 0};
  HDC dc = ::GetDC(hwnd_);
  if (!dc) return size;
  HGDIOBJ old = ::SelectObject(dc, font_.get());
  RECT r = {0, 0, width, 0};
  const std::wstring s(text.empty() ? L" " : text);
  ::DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &r,
              DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
  if (old) ::SelectObject(dc, old);
  ::ReleaseDC(hwnd_, dc);
  size.cx = r.right - r.left;
  size.cy = r.bottom - r.top;
  return size;
}

HWND Form::Add(ControlKind kind, HWND parent, int id, int x, int y, int width, int height,
               std::wstring_view text) {
  if (!hwnd_) return nullptr;
  if (!parent) parent = hwnd_;
  const wchar_t* cls = L"Button";
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  DWORD exStyle = 0;
  std::unique_ptr<Container> container;
  bool fit = false;
  int w = Scale(width), h = Scale(height);
  switch (kind) {
    case ControlKind::Button: style |= BS_PUSHBUTTON | WS_TABSTOP; break;
    case ControlKind::DefaultButton:
      style |= BS_DEFPUSHBUTTON | WS_TABSTOP;
      defaultId_ = id;
      break;
    case ControlKind::Label:
    case ControlKind::WrapLabel: {
      const bool wrap = kind == ControlKind::WrapLabel;
      cls = L"Static";
      style |= (wrap ? SS_LEFT : SS_LEFTNOWORDWRAP) | SS_NOPREFIX;
      if (width == 0 || height == 0) {
        const SIZE extent = TextExtent(text, wrap, w);
        if (width == 0) w = extent.cx;
        if (height == 0) h = extent.cy;
      }
      break;
    }
    case ControlKind::Edit:
    case ControlKind::ReadOnlyEdit:
      cls = L"Edit";
      style |= ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP;
      if (kind == ControlKind::ReadOnlyEdit) style |= ES_READONLY;
      exStyle = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
      if (kind == ControlKind::CheckBox) {
        style |= BS_AUTOCHECKBOX | WS_TABSTOP;
      } else {
        style |= BS_AUTORADIOBUTTON;
        if (radioGroups_.insert(parent).second) style |= WS_GROUP | WS_TABSTOP;
      }
      // The box, a gap and the text, within the container.
      if (width == 0) {
        fit = true;
        w = ::GetSystemMetrics(SM_CXMENUCHECK) + Scale(6) + TextExtent(text, false, 0).cx;
        RECT room = {};
        if (::GetClientRect(parent, &room) && room.right > Scale(x))
          w = std::min<int>(w, room.right - Scale(x));
      }
      if (height == 0) h = Scale(17);
      break;
    case ControlKind::GroupBox:
      container = std::make_unique<Container>(Container{ContainerKind::GroupBox, ppi_});
      break;
    case ControlKind::LoweredPanel:
      container = std::make_unique<Container>(Container{ContainerKind::Panel, ppi_});
      break;
    case ControlKind::PageControl:
      cls = WC_TABCONTROLW;
      style |= WS_TABSTOP | WS_CLIPCHILDREN;
      exStyle = WS_EX_CONTROLPARENT;
      break;
    case ControlKind::Bevel:
      cls = L"Static";
      style |= SS_ETCHEDFRAME;
      break;
    case ControlKind::ProgressBar: cls = PROGRESS_CLASSW; break;
  }
  if (container) {
    cls = ClassOf(container->kind);
    style |= WS_CLIPCHILDREN;
    exStyle = WS_EX_CONTROLPARENT;
  }
  const std::wstring title(text);
  HWND wnd = ::CreateWindowExW(exStyle, cls, title.c_str(), style, Scale(x), Scale(y), w, h,
                               parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               CodeModule(), container.get());
  if (!wnd) return nullptr;
  if (container) containers_.push_back(std::move(container));
  ::SendMessageW(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  if (kind == ControlKind::ProgressBar) ::SendMessageW(wnd, PBM_SETRANGE32, 0, 100);
  if (kind == ControlKind::PageControl) pages_.push_back({wnd, {}});
  // A frame is its edge alone: what it frames shows through, and the
  // controls inside take their clicks.
  if (kind == ControlKind::Bevel && w > 4 && h > 4) {
    HRGN edge = ::CreateRectRgn(0, 0, w, h);
    HRGN inside = ::CreateRectRgn(2, 2, w - 2, h - 2);
    ::CombineRgn(edge, edge, inside, RGN_DIFF);
    ::DeleteObject(inside);
    if (!::SetWindowRgn(wnd, edge, FALSE)) ::DeleteObject(edge);  // else the window owns it
  }
  if (fit) fitted_.push_back(wnd);
  controls_[id] = wnd;
  return wnd;
}

HWND Form::AddTabSheet(HWND pageControl, int id, std::wstring_view caption) {
  auto pages = std::find_if(pages_.begin(), pages_.end(),
                            [&](const Pages& p) { return p.tab == pageControl; });
  if (pages == pages_.end()) return nullptr;
  std::wstring title(caption);
  TCITEMW item = {};
  item.mask = TCIF_TEXT;
  item.pszText = title.data();
  const auto index = static_cast<WPARAM>(pages->sheets.size());
  if (::SendMessageW(pageControl, TCM_INSERTITEMW, index, reinterpret_cast<LPARAM>(&item)) < 0)
    return nullptr;
  auto container = std::make_unique<Container>(Container{ContainerKind::TabSheet, ppi_});
  HWND sheet = ::CreateWindowExW(WS_EX_CONTROLPARENT, kTabSheetClass, title.c_str(),
                                 WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0,
                                 pageControl, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 CodeModule(), container.get());
  if (!sheet) {
    ::SendMessageW(pageControl, TCM_DELETEITEM, index, 0);
    return nullptr;
  }
  containers_.push_back(std::move(container));
  ::SendMessageW(sheet, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  pages->sheets.push_back(sheet);
  controls_[id] = sheet;
  LayoutSheets(*pages);
  return sheet;
}

void Form::LayoutSheets(Pages& pages) {
  RECT r = {};
  ::GetClientRect(pages.tab, &r);
  ::SendMessageW(pages.tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  for (HWND sheet : pages.sheets)
    ::SetWindowPos(sheet, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  ShowSelectedSheet(pages.tab);
}

void Form::ShowSelectedSheet(HWND tab) {
  for (const Pages& p : pages_) {
    if (p.tab != tab) continue;
    const auto selected = ::SendMessageW(tab, TCM_GETCURSEL, 0, 0);
    for (size_t i = 0; i < p.sheets.size(); ++i)
      ::ShowWindow(p.sheets[i], static_cast<LRESULT>(i) == selected ? SW_SHOWNA : SW_HIDE);
  }
}

void Form::SelectPage(HWND pageControl, int index) {
  ::SendMessageW(pageControl, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  ShowSelectedSheet(pageControl);
}

HWND Form::Control(int id) const {
  auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

void Form::FitToNeighbours() {
  auto rectOf = [](HWND w) {
    RECT r = {};
    ::GetWindowRect(w, &r);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(w), reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  for (HWND box : fitted_) {
    const RECT b = rectOf(box);
    LONG right = b.right;
    for (HWND s = ::GetWindow(::GetParent(box), GW_CHILD); s; s = ::GetWindow(s, GW_HWNDNEXT)) {
      if (s == box) continue;
      const RECT o = rectOf(s);
      if (o.left > b.left && o.left < right && o.top < b.bottom && o.bottom > b.top)
        right = o.left - Scale(2);
    }
    if (right != b.right && right > b.left)
      ::SetWindowPos(box, nullptr, 0, 0, right - b.left, b.bottom - b.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void Form::OnClick(int id, std::function<void()> handler) { clicks_[id] = std::move(handler); }

void Form::SetPanelFont(HWND panel, HFONT font, COLORREF color) {
  auto* c = reinterpret_cast<Container*>(::GetWindowLongPtrW(panel, GWLP_USERDATA));
  if (!c) return;
  c->font = font;
  c->color = color;
  ::InvalidateRect(panel, nullptr, TRUE);
}

void Form::Dispatch(MSG& msg) {
  if (hwnd_ && ::IsDialogMessageW(hwnd_, &msg)) return;
  ::TranslateMessage(&msg);
  ::DispatchMessageW(&msg);
}

int Form::ShowModal() {
  if (!hwnd_) return IDCANCEL;
  modal_ = true;
  modalResult_ = 0;
  const bool disable = owner_ && ::IsWindowEnabled(owner_);
  if (disable) ::EnableWindow(owner_, FALSE);
  ::ShowWindow(hwnd_, SW_SHOWNORMAL);
  if (HWND first = ::GetNextDlgTabItem(hwnd_, nullptr, FALSE)) ::SetFocus(first);
  MSG msg;
  while (modalResult_ == 0) {
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside
      modalResult_ = IDCANCEL;
    } else if (got < 0 || !::IsWindow(hwnd_)) {
      modalResult_ = IDCANCEL;
    } else {
      Dispatch(msg);
    }
  }
  // The owner comes back first, so that it is the window activated next.
  if (disable) ::EnableWindow(owner_, TRUE);
  if (::IsWindow(hwnd_)) ::ShowWindow(hwnd_, SW_HIDE);
  modal_ = false;
  return modalResult_;
}

void Form::Show(bool disableOwner) {
  if (!hwnd_) return;
  if (disableOwner && !ownerDisabled_ && owner_ && ::IsWindowEnabled(owner_)) {
    ::EnableWindow(owner_, FALSE);
    ownerDisabled_ = true;
  }
  ::ShowWindow(hwnd_, SW_SHOW);
}

void Form::Hide() {
  if (ownerDisabled_) {
    ::EnableWindow(owner_, TRUE);
    ownerDisabled_ = false;
  }
  if (hwnd_) ::ShowWindow(hwnd_, SW_HIDE);
}

void Form::PumpMessages() {
  if (!hwnd_) return;
  // Bounded, so that a control that keeps posting cannot hold up the scan.
  MSG msg;
  for (int i = 0; i < 1000 && ::PeekMessageW(&msg, hwnd_, 0, 0, PM_REMOVE); ++i) Dispatch(msg);
}

LRESULT Form::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND: {
      if (HIWORD(wp) != BN_CLICKED) break;
      const int id = LOWORD(wp);
      auto it = clicks_.find(id);
      if (it != clicks_.end()) {
        std::function<void()> handler = it->second;  // the handler may replace itself
        handler();
      } else if (id == IDCANCEL && modal_) {
        EndModal(IDCANCEL);
      }
      return 0;
    }
    case WM_NOTIFY: {
      const auto* n = reinterpret_cast<const NMHDR*>(lp);
      if (n && n->code == static_cast<UINT>(TCN_SELCHANGE)) ShowSelectedSheet(n->hwndFrom);
      return 0;
    }
    case DM_GETDEFID:
      return defaultId_ ? MAKELRESULT(defaultId_, DC_HASDEFID) : 0;
    case WM_CLOSE:
      if (onClose) {
        std::function<void()> handler = onClose;
        handler();
      } else if (modal_) {
        EndModal(IDCANCEL);
      }
      return 0;
    default: {
      LRESULT r = 0;
      if (EditColours(msg, wp, lp, r)) return r;
      break;
    }
  }
  return ::DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT CALLBACK Form::FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
    auto* form = static_cast<Form*>(cs->lpCreateParams);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    if (form) form->hwnd_ = hwnd;
  }
  auto* form = reinterpret_cast<Form*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_NCDESTROY) {
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    if (form) form->hwnd_ = nullptr;
    return ::DefWindowProcW(hwnd, msg, wp, lp);
  }
  return form ? form->Handle(msg, wp, lp) : ::DefWindowProcW(hwnd, msg, wp, lp);
}

namespace {

void PaintGroupBox(HWND hwnd, HDC dc, const RECT& client, HFONT font, int ppi) {
  HGDIOBJ old = ::SelectObject(dc, font ? font : ::GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW tm = {};
  ::GetTextMetricsW(dc, &tm);
  RECT frame = client;
  frame.top += tm.tmHeight / 2;
  ::DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  const std::wstring text = WindowText(hwnd);
  if (!text.empty()) {
    const int x = ScaleFrom96(8, ppi);
    RECT tr = {x, 0, client.right - x, tm.tmHeight};
    ::DrawTextW(dc, text.c_str(), -1, &tr, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    RECT back = {tr.left - 2, tr.top, tr.right + 2, tr.bottom};
    ::FillRect(dc, &back, ::GetSysColorBrush(COLOR_BTNFACE));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(::IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    ::DrawTextW(dc, text.c_str(), -1, &tr, DT_SINGLELINE | DT_NOPREFIX);
  }
  if (old) ::SelectObject(dc, old);
}

void PaintPanel(HWND hwnd, HDC dc, const RECT& client, HFONT font, COLORREF color) {
  RECT r = client;
  ::DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  const std::wstring text = WindowText(hwnd);
  if (text.empty()) return;
  HGDIOBJ old = ::SelectObject(dc, font ? font : ::GetStockObject(DEFAULT_GUI_FONT));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, color != CLR_INVALID ? color : ::GetSysColor(COLOR_BTNTEXT));
  ::DrawTextW(dc, text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (old) ::SelectObject(dc, old);
}

}  // namespace

LRESULT CALLBACK Form::ContainerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* c = reinterpret_cast<Container*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (msg) {
    case WM_NCDESTROY: ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0); break;
    // The commands of the controls inside go to the form.
    case WM_COMMAND:
    case WM_NOTIFY:
      if (HWND form = ::GetAncestor(hwnd, GA_ROOT); form && form != hwnd)
        return ::SendMessageW(form, msg, wp, lp);
      return 0;
    case WM_SETFONT:
      if (c) c->font = reinterpret_cast<HFONT>(wp);
      if (LOWORD(lp)) ::InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return c ? reinterpret_cast<LRESULT>(c->font) : 0;
    case WM_ENABLE:
    case WM_SETTEXT: {
      const LRESULT r = ::DefWindowProcW(hwnd, msg, wp, lp);
      ::InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(hwnd, &ps);
      if (dc && c) {
        RECT client;
        ::GetClientRect(hwnd, &client);
        if (c->kind == ContainerKind::GroupBox) PaintGroupBox(hwnd, dc, client, c->font, c->ppi);
        if (c->kind == ContainerKind::Panel) PaintPanel(hwnd, dc, client, c->font, c->color);
      }
      ::EndPaint(hwnd, &ps);
      return 0;
    }
    default: {
      LRESULT r = 0;
      if (EditColours(msg, wp, lp, r)) return r;
      break;
    }
  }
  return ::DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace qz::win32
