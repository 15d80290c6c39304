#include "disk/win32/win_forms.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "win32/code_module.h"
#include "win32/text.h"

namespace qz::win32 {

// ------------------------------------------------------------ places, colours, fonts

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

UniqueFont CreateFontHandle(const TFont& font, int ppi) {
  const LOGFONTW lf = LogFontOf(font, ppi);
  return UniqueFont(::CreateFontIndirectW(&lf));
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
    case ContainerKind::GroupBox:
      return kGroupBoxClass;
    case ContainerKind::TabSheet:
      return kTabSheetClass;
    case ContainerKind::Panel:
      break;
  }
  return kPanelClass;
}

bool IsEdit(HWND wnd) {
  wchar_t cls[16] = {};
  ::GetClassNameW(wnd, cls, 16);
  return ::lstrcmpiW(cls, L"Edit") == 0;
}

// What the form and its containers do with the messages they leave: read-only
// edits keep the window colour, as editable ones have (disabled ones take
// the face colour, as usual); the rest is the default processing.
LRESULT DefaultHandling(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  const HWND control = reinterpret_cast<HWND>(lp);
  if (msg == WM_CTLCOLORSTATIC && IsEdit(control) && ::IsWindowEnabled(control)) {
    HDC dc = reinterpret_cast<HDC>(wp);
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
  }
  return ::DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

// A group box, tab sheet or panel: the handler of its window.
struct Form::Container final : WindowHandler {
  Container(ContainerKind kind, int ppi) : kind(kind), ppi(ppi) {}
  LRESULT HandleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;

  ContainerKind kind;
  int ppi;
  HFONT font = nullptr;          // not owned
  COLORREF color = CLR_INVALID;  // the panel's text colour; invalid: button text
};

void Form::RegisterClasses() {
  static const bool registered = [] {
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TAB_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES |
                                                ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&icc);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.hInstance = CodeModule();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpfnWndProc = HandledWindowProc;
    wc.lpszClassName = kFormClass;
    ::RegisterClassExW(&wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    for (ContainerKind k :
         {ContainerKind::GroupBox, ContainerKind::TabSheet, ContainerKind::Panel}) {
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
  window_.Reset(::CreateWindowExW(exStyle, kFormClass, title.c_str(), style, x, y, w, h, owner,
                                  nullptr, CodeModule(), static_cast<WindowHandler*>(this)));
  if (window_) {
    ::SendMessageW(window_.Get(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
  }
}

Form::~Form() {
  if (ownerDisabled_) ::EnableWindow(owner_, TRUE);
  // The form keeps its window while it goes (until WM_NCDESTROY).
  if (window_) ::DestroyWindow(window_.Get());
}

SIZE Form::TextExtent(std::wstring_view text, bool wrap, int width) const {
  SIZE size = {0, 0};
  HDC dc = ::GetDC(window_.Get());
  if (!dc) return size;
  HGDIOBJ old = ::SelectObject(dc, font_.Get());
  RECT r = {0, 0, width, 0};
  const std::wstring s(text.empty() ? L" " : text);
  ::DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &r,
              DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
  if (old) ::SelectObject(dc, old);
  ::ReleaseDC(window_.Get(), dc);
  size.cx = r.right - r.left;
  size.cy = r.bottom - r.top;
  return size;
}

HWND Form::Add(ControlKind kind, HWND parent, int id, int x, int y, int width, int height,
               std::wstring_view text) {
  if (!window_) return nullptr;
  if (!parent) parent = window_.Get();
  const wchar_t* cls = L"Button";
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  DWORD exStyle = 0;
  std::unique_ptr<Container> container;
  bool fit = false;
  int w = Scale(width), h = Scale(height);
  switch (kind) {
    case ControlKind::Button:
      style |= BS_PUSHBUTTON | WS_TABSTOP;
      break;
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
      container = std::make_unique<Container>(ContainerKind::GroupBox, ppi_);
      break;
    case ControlKind::LoweredPanel:
      container = std::make_unique<Container>(ContainerKind::Panel, ppi_);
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
    case ControlKind::ProgressBar:
      cls = PROGRESS_CLASSW;
      break;
    case ControlKind::TabSheet:
      return nullptr;  // AddTabSheet makes pages
    case ControlKind::TrackBar:
      cls = TRACKBAR_CLASSW;
      style |= TBS_HORZ | TBS_AUTOTICKS | TBS_BOTTOM | WS_TABSTOP;
      break;
    case ControlKind::TreeView:
      cls = WC_TREEVIEWW;
      style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_TABSTOP;
      exStyle = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::ListView:
      cls = WC_LISTVIEWW;
      style |= LVS_REPORT | LVS_SHOWSELALWAYS | WS_TABSTOP;
      exStyle = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::ListBox:
      cls = L"ListBox";
      style |= LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP;
      exStyle = WS_EX_CLIENTEDGE;
      break;
  }
  if (container) {
    cls = ClassOf(container->kind);
    style |= WS_CLIPCHILDREN;
    exStyle = WS_EX_CONTROLPARENT;
  }
  const std::wstring title(text);
  HWND wnd = ::CreateWindowExW(exStyle, cls, title.c_str(), style, Scale(x), Scale(y), w, h, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), CodeModule(),
                               static_cast<WindowHandler*>(container.get()));
  if (!wnd) return nullptr;
  if (container) containers_.push_back(std::move(container));
  ::SendMessageW(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
  if (kind == ControlKind::ProgressBar) ::SendMessageW(wnd, PBM_SETRANGE32, 0, 100);
  if (kind == ControlKind::PageControl) pages_.push_back({wnd, {}});
  if (kind == ControlKind::ListView)
    ::SendMessageW(wnd, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  // A frame is its edge alone: what it frames shows through, and the
  // controls inside take their clicks.
  if (kind == ControlKind::Bevel && w > 4 && h > 4) {
    UniqueGdiObject<HRGN> edge(::CreateRectRgn(0, 0, w, h));
    UniqueGdiObject<HRGN> inside(::CreateRectRgn(2, 2, w - 2, h - 2));
    ::CombineRgn(edge.Get(), edge.Get(), inside.Get(), RGN_DIFF);
    if (::SetWindowRgn(wnd, edge.Get(), FALSE)) edge.Detach();  // the window owns it now
  }
  if (fit) fitted_.push_back(wnd);
  controls_[id] = wnd;
  return wnd;
}

void Form::AddComponents(std::span<const FormComponent> components) {
  for (const FormComponent& c : components) {
    HWND parent = c.parent ? Control(c.parent) : Window();
    if (c.kind == ControlKind::TabSheet)
      AddTabSheet(parent, c.id, c.text);
    else
      Add(c.kind, parent, c.id, c.x, c.y, c.width, c.height, c.text);
  }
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
  auto container = std::make_unique<Container>(ContainerKind::TabSheet, ppi_);
  HWND sheet = ::CreateWindowExW(WS_EX_CONTROLPARENT, kTabSheetClass, title.c_str(),
                                 WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0,
                                 pageControl, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 CodeModule(), static_cast<WindowHandler*>(container.get()));
  if (!sheet) {
    ::SendMessageW(pageControl, TCM_DELETEITEM, index, 0);
    return nullptr;
  }
  containers_.push_back(std::move(container));
  ::SendMessageW(sheet, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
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

void Form::OnChange(int id, std::function<void()> handler) { changes_[id] = std::move(handler); }

void Form::OnNotify(int id, std::function<LRESULT(const NMHDR&)> handler) {
  notices_[id] = std::move(handler);
}

void Form::SetPanelFont(HWND panel, HFONT font, COLORREF color) {
  auto* c = dynamic_cast<Container*>(HandlerOf(panel));
  if (!c) return;
  c->font = font;
  c->color = color;
  ::InvalidateRect(panel, nullptr, TRUE);
}

void Form::Dispatch(MSG& msg) {
  if (window_ && ::IsDialogMessageW(window_.Get(), &msg)) return;
  ::TranslateMessage(&msg);
  ::DispatchMessageW(&msg);
}

int Form::ShowModal() {
  if (!window_) return IDCANCEL;
  const HWND hwnd = window_.Get();
  modal_ = true;
  modalResult_ = 0;
  const bool disable = owner_ && ::IsWindowEnabled(owner_);
  if (disable) ::EnableWindow(owner_, FALSE);
  ::ShowWindow(hwnd, SW_SHOWNORMAL);
  if (HWND first = ::GetNextDlgTabItem(hwnd, nullptr, FALSE)) ::SetFocus(first);
  MSG msg;
  while (modalResult_ == 0) {
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside
      modalResult_ = IDCANCEL;
    } else if (got < 0 || !::IsWindow(hwnd)) {
      modalResult_ = IDCANCEL;
    } else {
      Dispatch(msg);
    }
  }
  // The owner comes back first, so that it is the window activated next.
  if (disable) ::EnableWindow(owner_, TRUE);
  if (::IsWindow(hwnd)) ::ShowWindow(hwnd, SW_HIDE);
  modal_ = false;
  return modalResult_;
}

void Form::Show(bool disableOwner) {
  if (!window_) return;
  if (disableOwner && !ownerDisabled_ && owner_ && ::IsWindowEnabled(owner_)) {
    ::EnableWindow(owner_, FALSE);
    ownerDisabled_ = true;
  }
  ::ShowWindow(window_.Get(), SW_SHOW);
}

void Form::Hide() {
  if (ownerDisabled_) {
    ::EnableWindow(owner_, TRUE);
    ownerDisabled_ = false;
  }
  if (window_) ::ShowWindow(window_.Get(), SW_HIDE);
}

bool Form::WaitAndDispatch() {
  MSG msg;
  const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
  if (got == 0) {
    ::PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside
    return false;
  }
  if (got < 0) return false;
  Dispatch(msg);
  return true;
}

void Form::PumpMessages() {
  if (!window_) return;
  // Bounded, so that a control that keeps posting cannot hold up the scan.
  MSG msg;
  for (int i = 0; i < 1000 && ::PeekMessageW(&msg, window_.Get(), 0, 0, PM_REMOVE); ++i)
    Dispatch(msg);
}

LRESULT Form::HandleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCCREATE:
      window_.Reset(hwnd);  // before CreateWindowExW returns it
      break;
    case WM_NCDESTROY:
      window_.Detach();  // gone
      break;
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
      if (!n) return 0;
      if (n->code == static_cast<UINT>(TCN_SELCHANGE)) ShowSelectedSheet(n->hwndFrom);
      auto it = notices_.find(static_cast<int>(n->idFrom));
      if (it != notices_.end()) {
        std::function<LRESULT(const NMHDR&)> handler = it->second;
        return handler(*n);
      }
      return 0;
    }
    case WM_HSCROLL: {
      // A track bar moved (its end of tracking aside: the moves came first).
      if (!lp || LOWORD(wp) == TB_ENDTRACK) return 0;
      auto it = changes_.find(::GetDlgCtrlID(reinterpret_cast<HWND>(lp)));
      if (it != changes_.end()) {
        std::function<void()> handler = it->second;
        handler();
      }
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
    default:
      break;
  }
  return DefaultHandling(hwnd, msg, wp, lp);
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

LRESULT Form::Container::HandleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    // The commands of the controls inside go to the form.
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_HSCROLL:
      if (HWND form = ::GetAncestor(hwnd, GA_ROOT); form && form != hwnd)
        return ::SendMessageW(form, msg, wp, lp);
      return 0;
    case WM_SETFONT:
      font = reinterpret_cast<HFONT>(wp);
      if (LOWORD(lp)) ::InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font);
    case WM_ENABLE:
    case WM_SETTEXT: {
      const LRESULT r = ::DefWindowProcW(hwnd, msg, wp, lp);
      ::InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(hwnd, &ps);
      if (dc) {
        RECT client;
        ::GetClientRect(hwnd, &client);
        if (kind == ContainerKind::GroupBox) PaintGroupBox(hwnd, dc, client, font, ppi);
        if (kind == ContainerKind::Panel) PaintPanel(hwnd, dc, client, font, color);
      }
      ::EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      break;
  }
  return DefaultHandling(hwnd, msg, wp, lp);
}

}  // namespace qz::win32
