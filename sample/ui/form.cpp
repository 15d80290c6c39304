#include "sample/ui/form.h"

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <set>

#include "sample/ui/dpi.h"
#include "win32/code_module.h"
#include "win32/drop_down.h"

namespace qz::orvalin::ui {

namespace {

constexpr UINT kShowMessage = WM_APP + 1;
constexpr int kLabelHeight = 13;  // a Tahoma 8 label, at 96 pixels per inch
constexpr int kLabelSpacing = 3;  // between a label and its edit
constexpr int kDropDownHeight = 200;

const wchar_t* W(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

std::u16string Str(std::u16string_view s) { return std::u16string(s); }

win32::UniqueFont MakeFont(const wchar_t* face, int points, BYTE charset, int dpi) {
  LOGFONTW lf{};
  lf.lfHeight = -::MulDiv(points, dpi, 72);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = charset;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
  ::lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
  return win32::UniqueFont(::CreateFontIndirectW(&lf));
}

bool HasLabel(const ComponentRow& row) {
  return (row.kind == Kind::Edit || row.kind == Kind::RichEdit) && !row.text.empty();
}

// The rich edit class of the system's newest rich edit library.
const wchar_t* RichEditClass() {
  static const wchar_t* cls = [] {
    if (::LoadLibraryW(L"msftedit.dll")) return L"RICHEDIT50W";
    if (::LoadLibraryW(L"riched20.dll")) return L"RichEdit20W";
    return L"EDIT";
  }();
  return cls;
}

std::u16string ItemText(HWND combo, int index) {
  const LRESULT n = ::SendMessageW(combo, CB_GETLBTEXTLEN, index, 0);
  if (n == CB_ERR || n < 0) return {};
  std::u16string text(static_cast<std::size_t>(n) + 1, u'\0');
  const LRESULT got =
      ::SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(got == CB_ERR ? 0 : static_cast<std::size_t>(got));
  return text;
}

// The width of a text in a font, on a window's device context.
int TextWidth(HWND window, HFONT font, std::u16string_view text) {
  HDC dc = ::GetDC(window);
  HGDIOBJ old = ::SelectObject(dc, font);
  SIZE ext{};
  ::GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text.data()),
                          static_cast<int>(text.size()), &ext);
  ::SelectObject(dc, old);
  ::ReleaseDC(window, dc);
  return ext.cx;
}

void RegisterClassOnce(const wchar_t* name, UINT style) {
  static std::set<std::wstring> registered;
  if (registered.count(name)) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = style;
  wc.lpfnWndProc = &win32::HandledWindowProc;
  wc.hInstance = win32::CodeModule();
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = name;
  if (::RegisterClassExW(&wc) || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS)
    registered.insert(name);
}

}  // namespace

std::vector<std::u16string_view> ItemsOf(const ComponentRow& row) {
  std::vector<std::u16string_view> items;
  if (row.items.empty()) return items;
  std::u16string_view rest = row.items;
  for (;;) {
    const std::size_t at = rest.find(u'\n');
    items.push_back(rest.substr(0, at));
    if (at == std::u16string_view::npos) break;
    rest.remove_prefix(at + 1);
  }
  return items;
}

bool IsPersian(std::u16string_view text) {
  return std::any_of(text.begin(), text.end(), [](char16_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFF);
  });
}

bool RightToLeft(const ComponentRow& row) {
  if (row.dir != Dir::Auto) return row.dir == Dir::RightToLeft;
  switch (row.kind) {
    case Kind::Edit:
    case Kind::RichEdit:
      return IsPersian(row.value);
    case Kind::ComboBox:
    case Kind::EditComboBox:
    case Kind::Memo:
      return IsPersian(row.value) || IsPersian(row.items);
    case Kind::RadioGroup:
      return IsPersian(row.text) || IsPersian(row.items);
    default:
      return IsPersian(row.text);
  }
}

bool LabelRightToLeft(const ComponentRow& row) { return IsPersian(row.text); }

std::u16string WindowText(HWND window) {
  const int n = ::GetWindowTextLengthW(window);
  if (n <= 0) return {};
  std::u16string text(static_cast<std::size_t>(n) + 1, u'\0');
  const int got = ::GetWindowTextW(window, reinterpret_cast<wchar_t*>(text.data()), n + 1);
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return text;
}

// --- Component ------------------------------------------------------------------

std::u16string Component::Text() const { return window_ ? WindowText(window_) : std::u16string(); }

void Component::SetText(std::u16string_view text) {
  if (window_) ::SetWindowTextW(window_, W(Str(text)));
}

int Component::ItemIndex() const {
  switch (row.kind) {
    case Kind::ComboBox:
      return static_cast<int>(::SendMessageW(window_, CB_GETCURSEL, 0, 0));
    case Kind::EditComboBox: {
      const std::u16string text = Text();
      for (int i = 0, n = ItemCount(); i < n; ++i)
        if (Item(i) == text) return i;
      return -1;
    }
    case Kind::RadioGroup:
      for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (::SendMessageW(buttons_[i], BM_GETCHECK, 0, 0) == BST_CHECKED)
          return static_cast<int>(i);
      return -1;
    default:
      return -1;
  }
}

void Component::SetItemIndex(int index) {
  switch (row.kind) {
    case Kind::ComboBox:
      ::SendMessageW(window_, CB_SETCURSEL, index, 0);
      break;
    case Kind::EditComboBox:
      ::SendMessageW(window_, CB_SETCURSEL, index, 0);
      if (index < 0) SetText(u"");
      break;
    case Kind::RadioGroup:
      for (std::size_t i = 0; i < buttons_.size(); ++i)
        ::SendMessageW(buttons_[i], BM_SETCHECK,
                       static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    default:
      break;
  }
}

std::u16string Component::Item(int index) const {
  if (row.kind == Kind::RadioGroup) {
    return index >= 0 && index < static_cast<int>(buttons_.size()) ? WindowText(buttons_[index])
                                                                   : std::u16string();
  }
  return ItemText(window_, index);
}

int Component::ItemCount() const {
  if (row.kind == Kind::RadioGroup) return static_cast<int>(buttons_.size());
  if (row.kind != Kind::ComboBox && row.kind != Kind::EditComboBox) return 0;
  const LRESULT n = ::SendMessageW(window_, CB_GETCOUNT, 0, 0);
  return n == CB_ERR ? 0 : static_cast<int>(n);
}

bool Component::Enabled() const { return window_ && ::IsWindowEnabled(window_); }

void Component::SetEnabled(bool enabled) {
  if (window_) ::EnableWindow(window_, enabled ? TRUE : FALSE);
}

// --- Containers -------------------------------------------------------------------

// A tab sheet, group box or radio group: hands its controls' commands to
// the form and draws its frame and caption.
class Form::Container final : public win32::WindowHandler {
 public:
  Container(Form& form, const Component& c) : form_(form), c_(c) {}

  LRESULT HandleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case WM_COMMAND:
      case WM_NOTIFY:
        return ::SendMessageW(form_.Window(), msg, wp, lp);
      case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wp);
        if (LOWORD(lp)) ::InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
      case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
      case WM_PAINT:
        if (c_.row.kind != Kind::TabSheet) {
          PAINTSTRUCT ps;
          HDC dc = ::BeginPaint(hwnd, &ps);
          PaintFrame(hwnd, dc);
          ::EndPaint(hwnd, &ps);
          return 0;
        }
        break;
      default:
        break;
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
  }

 private:
  void PaintFrame(HWND hwnd, HDC dc) {
    RECT rc;
    ::GetClientRect(hwnd, &rc);
    HGDIOBJ old = ::SelectObject(dc, font_ ? font_ : form_.captionFont_.Get());
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc, &tm);
    const std::u16string caption(c_.row.text);
    RECT frame = {0, caption.empty() ? 0 : tm.tmHeight / 2, rc.right, rc.bottom};
    ::DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!caption.empty()) {
      SIZE ext{};
      ::GetTextExtentPoint32W(dc, W(caption), static_cast<int>(caption.size()), &ext);
      const int pad = Scale(8, form_.dpi_);
      const int width = ext.cx + Scale(4, form_.dpi_);
      const bool rtl = (::GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_RTLREADING) != 0;
      RECT text = rtl ? RECT{rc.right - pad - width, 0, rc.right - pad, tm.tmHeight}
                      : RECT{pad, 0, pad + width, tm.tmHeight};
      ::FillRect(dc, &text, ::GetSysColorBrush(COLOR_BTNFACE));
      ::SetBkMode(dc, TRANSPARENT);
      ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
      ::DrawTextW(dc, W(caption), static_cast<int>(caption.size()), &text,
                  DT_SINGLELINE | DT_CENTER | DT_NOPREFIX | (rtl ? DT_RTLREADING : 0));
    }
    ::SelectObject(dc, old);
  }

  Form& form_;
  const Component& c_;
  HFONT font_ = nullptr;
};

// --- Form -------------------------------------------------------------------------

Form::Form(Settings settings, std::vector<std::span<const ComponentRow>> rows)
    : settings_(settings), rows_(std::move(rows)) {
  for (const auto& table : rows_) {
    for (const ComponentRow& row : table) {
      auto c = std::make_unique<Component>(row, nextId_++);
      byName_.emplace(Str(row.name), c.get());
      byId_.emplace(c->id, c.get());
      components_.push_back(std::move(c));
    }
  }
}

Form::~Form() = default;

Component* Form::Find(std::u16string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

Component* Form::ById(int id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

Component* Form::FirstOf(Kind kind) const {
  for (const auto& c : components_)
    if (c->row.kind == kind) return c.get();
  return nullptr;
}

HWND Form::ParentWindow(const Component& c) const {
  if (c.row.kind == Kind::TabSheet) {
    Component* pages = FirstOf(Kind::PageControl);
    return pages ? pages->window_ : nullptr;
  }
  const std::u16string_view parent = !c.row.box.empty() ? c.row.box : c.row.page;
  if (parent.empty()) return window_.Get();
  Component* p = Find(parent);
  return p ? p->window_ : nullptr;
}

HFONT Form::FontOf(const ComponentRow& row, bool label) const {
  if (label) return captionFont_.Get();
  switch (row.kind) {
    case Kind::Edit:
    case Kind::ComboBox:
    case Kind::EditComboBox:
    case Kind::RichEdit:
    case Kind::StatusBar:
      return formFont_.Get();
    default:
      return captionFont_.Get();
  }
}

void Form::SetDpi(int dpi) {
  dpi_ = dpi;
  formFont_ = MakeFont(L"MS Sans Serif", 8, DEFAULT_CHARSET, dpi_);
  captionFont_ = MakeFont(L"Tahoma", 8, ARABIC_CHARSET, dpi_);
}

SIZE Form::WindowSize() const {
  // The client area for the pixels per inch, with the frame the window has.
  RECT window{}, client{};
  ::GetWindowRect(window_.Get(), &window);
  ::GetClientRect(window_.Get(), &client);
  const int frameX = (window.right - window.left) - client.right;
  const int frameY = (window.bottom - window.top) - client.bottom;
  return {Scale(settings_.client.cx, dpi_) + frameX, Scale(settings_.client.cy, dpi_) + frameY};
}

bool Form::Create() {
  const std::u16string cls(settings_.windowClass);
  RegisterClassOnce(W(cls), 0);
  RegisterClassOnce(L"TTabSheet", 0);
  RegisterClassOnce(L"TGroupBox", CS_HREDRAW | CS_VREDRAW);
  RegisterClassOnce(L"TRadioGroup", CS_HREDRAW | CS_VREDRAW);
  const std::u16string caption(settings_.caption);
  ::CreateWindowExW(WS_EX_CONTROLPARENT, W(cls), W(caption), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                    win32::CodeModule(), static_cast<win32::WindowHandler*>(this));
  if (!window_) return false;
  SetDpi(WindowDpi(window_.Get()));
  // Centred on the desktop's work area.
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const SIZE size = WindowSize();
  const int x = work.left + std::max(0L, (work.right - work.left - size.cx) / 2);
  const int y = work.top + std::max(0L, (work.bottom - work.top - size.cy) / 2);
  ::SetWindowPos(window_.Get(), nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  for (const auto& c : components_)
    if (!MakeWindows(*c)) return false;
  Layout();
  ShowSelectedPage();
  return true;
}

bool Form::MakeWindows(Component& c) {
  const ComponentRow& row = c.row;
  if (row.kind == Kind::ControlSite) return true;  // the hosted control's window comes later
  HWND parent = ParentWindow(c);
  if (!parent) return false;
  const bool rtl = RightToLeft(row);
  const DWORD rtlEx = rtl ? WS_EX_RTLREADING | WS_EX_RIGHT : 0;
  const std::u16string text(row.text);
  HINSTANCE module = win32::CodeModule();
  auto make = [&](DWORD ex, const wchar_t* cls, const std::u16string& t, DWORD style, int id) {
    return ::CreateWindowExW(ex, cls, W(t), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), module, nullptr);
  };
  auto makeContainer = [&](const wchar_t* cls, DWORD style) {
    containers_.push_back(std::make_unique<Container>(*this, c));
    // A frame's direction is its caption's.
    const DWORD ex =
        WS_EX_CONTROLPARENT | (rtl && row.kind != Kind::TabSheet ? WS_EX_RTLREADING : 0);
    return ::CreateWindowExW(ex, cls, W(text), WS_CHILD | WS_CLIPSIBLINGS | style, 0, 0, 0, 0,
                             parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), module,
                             static_cast<win32::WindowHandler*>(containers_.back().get()));
  };
  if (HasLabel(row)) {
    c.label_ = make(LabelRightToLeft(row) ? WS_EX_RTLREADING : 0, L"STATIC", text,
                    SS_NOPREFIX | (LabelRightToLeft(row) ? SS_RIGHT : SS_LEFT), 0);
    if (!c.label_) return false;
  }
  const std::u16string value(row.value);
  switch (row.kind) {
    case Kind::PageControl:
      c.window_ = make(WS_EX_CONTROLPARENT, WC_TABCONTROLW, u"",
                       WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP, c.id);
      break;
    case Kind::TabSheet: {
      c.window_ = makeContainer(L"TTabSheet", 0);
      if (!c.window_) return false;
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      std::u16string caption = text;
      item.pszText = reinterpret_cast<wchar_t*>(caption.data());
      const LRESULT count = ::SendMessageW(parent, TCM_GETITEMCOUNT, 0, 0);
      ::SendMessageW(parent, TCM_INSERTITEMW, count, reinterpret_cast<LPARAM>(&item));
      break;
    }
    case Kind::GroupBox:
      c.window_ = makeContainer(L"TGroupBox", WS_VISIBLE);
      break;
    case Kind::RadioGroup: {
      c.window_ = makeContainer(L"TRadioGroup", WS_VISIBLE);
      if (!c.window_) return false;
      parent = c.window_;
      const auto items = ItemsOf(row);
      for (std::size_t i = 0; i < items.size(); ++i) {
        const int id = nextId_++;
        HWND b = make(rtl ? WS_EX_RTLREADING : 0, L"BUTTON", Str(items[i]),
                      BS_AUTORADIOBUTTON | (rtl ? BS_RIGHTBUTTON | BS_RIGHT : 0) |
                          (i == 0 ? WS_GROUP | WS_TABSTOP : 0),
                      id);
        if (!b) return false;
        byId_.emplace(id, &c);
        c.buttons_.push_back(b);
      }
      for (std::size_t i = 0; i < items.size(); ++i)
        if (!row.value.empty() && items[i] == row.value) c.SetItemIndex(static_cast<int>(i));
      return true;
    }
    case Kind::Label:
      c.window_ = make(rtl ? WS_EX_RTLREADING : 0, L"STATIC", text,
                       SS_NOPREFIX | (rtl ? SS_RIGHT : SS_LEFT), c.id);
      break;
    case Kind::Button:
      c.window_ =
          make(rtl ? WS_EX_RTLREADING : 0, L"BUTTON", text, BS_PUSHBUTTON | WS_TABSTOP, c.id);
      break;
    case Kind::Edit:
    case Kind::RichEdit: {
      const bool rich = row.kind == Kind::RichEdit;
      c.window_ = make(WS_EX_CLIENTEDGE | rtlEx, rich ? RichEditClass() : L"EDIT", value,
                       WS_TABSTOP |
                           (rich ? ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN : ES_AUTOHSCROLL) |
                           (rtl ? ES_RIGHT : ES_LEFT) | (row.password ? ES_PASSWORD : 0),
                       c.id);
      if (!c.window_) return false;
      if (row.limit > 0) ::SendMessageW(c.window_, EM_SETLIMITTEXT, row.limit, 0);
      if (row.password) ::SendMessageW(c.window_, EM_SETPASSWORDCHAR, u'*', 0);
      break;
    }
    case Kind::Memo: {
      std::u16string lines;
      for (std::u16string_view line : ItemsOf(row)) {
        if (!lines.empty()) lines += u"\r\n";
        lines += line;
      }
      c.window_ = make(
          WS_EX_CLIENTEDGE | rtlEx, L"EDIT", lines,
          WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | (rtl ? ES_RIGHT : ES_LEFT),
          c.id);
      break;
    }
    case Kind::ComboBox:
    case Kind::EditComboBox: {
      const bool editable = row.kind == Kind::EditComboBox;
      c.window_ = make(
          rtl ? WS_EX_RTLREADING | WS_EX_RIGHT | WS_EX_LEFTSCROLLBAR : 0, L"COMBOBOX", u"",
          WS_TABSTOP | WS_VSCROLL | (editable ? CBS_DROPDOWN | CBS_AUTOHSCROLL : CBS_DROPDOWNLIST),
          c.id);
      if (!c.window_) return false;
      int selected = -1, i = 0;
      for (std::u16string_view item : ItemsOf(row)) {
        const std::u16string t(item);
        ::SendMessageW(c.window_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
        if (selected < 0 && !row.value.empty() && item == row.value) selected = i;
        ++i;
      }
      if (selected >= 0) ::SendMessageW(c.window_, CB_SETCURSEL, selected, 0);
      if (editable) c.SetText(row.value);
      break;
    }
    case Kind::StatusBar:
      c.window_ =
          make(0, STATUSCLASSNAMEW, u"", CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, c.id);
      break;
    case Kind::ControlSite:
      break;
  }
  return c.window_ != nullptr;
}

RECT Form::PlaceOf(const Component& c) const {
  const Place& p = c.row.at;
  if (c.row.kind == Kind::TabSheet) {
    RECT rc{};
    if (Component* pages = FirstOf(Kind::PageControl)) {
      ::GetClientRect(pages->window_, &rc);
      ::SendMessageW(pages->window_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&rc));
    }
    return rc;
  }
  if (c.row.kind == Kind::StatusBar) {
    RECT rc{};
    ::GetClientRect(window_.Get(), &rc);
    return {0, rc.bottom - Scale(p.h, dpi_), rc.right, rc.bottom};
  }
  int w = Scale(p.w, dpi_), h = Scale(p.h, dpi_);
  if (c.row.kind == Kind::Label && (p.w == 0 || p.h == 0)) {
    if (p.w == 0) w = TextWidth(c.window_, captionFont_.Get(), c.row.text);
    if (p.h == 0) h = Scale(kLabelHeight, dpi_);
  }
  const int x = Scale(p.x, dpi_), y = Scale(p.y, dpi_);
  return {x, y, x + w, y + h};
}

void Form::Layout() {
  for (const auto& owned : components_) {
    Component& c = *owned;
    if (!c.window_) continue;
    HFONT font = FontOf(c.row, false);
    const RECT r = PlaceOf(c);
    if (c.row.kind == Kind::ComboBox || c.row.kind == Kind::EditComboBox) {
      ::SendMessageW(c.window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      win32::PlaceDropDown(c.window_, r, Scale(kDropDownHeight, dpi_));
    } else if (c.row.kind != Kind::ControlSite) {
      ::SendMessageW(c.window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      ::MoveWindow(c.window_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    } else {
      ::MoveWindow(c.window_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
    if (c.label_) {
      // Above the edit, as wide as its text: from the edit's left edge, or
      // for a right-to-left label to its right edge.
      const int h = Scale(kLabelHeight, dpi_);
      const int top = r.top - Scale(kLabelSpacing, dpi_) - h;
      const int w = TextWidth(c.label_, captionFont_.Get(), c.row.text);
      const int left = LabelRightToLeft(c.row) ? r.right - w : r.left;
      ::SendMessageW(c.label_, WM_SETFONT, reinterpret_cast<WPARAM>(captionFont_.Get()), FALSE);
      ::MoveWindow(c.label_, left, top, w, h, TRUE);
    }
    if (c.row.kind == Kind::RadioGroup) ArrangeRadioButtons(c);
    if (c.row.kind == Kind::StatusBar) {
      int parts[1] = {Scale(c.row.at.w, dpi_)};
      ::SendMessageW(c.window_, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(parts));
    }
  }
}

void Form::ArrangeRadioButtons(const Component& c) {
  const int n = static_cast<int>(c.buttons_.size());
  if (n == 0) return;
  RECT rc{};
  ::GetClientRect(c.window_, &rc);
  HDC dc = ::GetDC(c.window_);
  HGDIOBJ old = ::SelectObject(dc, captionFont_.Get());
  TEXTMETRICW tm{};
  ::GetTextMetricsW(dc, &tm);
  ::SelectObject(dc, old);
  ::ReleaseDC(c.window_, dc);
  const int columns = std::max(1, c.row.columns);
  const int perColumn = (n + columns - 1) / columns;
  const int width = (rc.right - Scale(10, dpi_)) / columns;
  const int space = rc.bottom - tm.tmHeight - Scale(5, dpi_);
  const int height = std::max(1, space / perColumn);
  const int top = tm.tmHeight + 1 + (space % perColumn) / 2;
  const bool rtl = RightToLeft(c.row);
  for (int i = 0; i < n; ++i) {
    const int column = i / perColumn, row = i % perColumn;
    const int left =
        rtl ? rc.right - Scale(8, dpi_) - (column + 1) * width : column * width + Scale(8, dpi_);
    ::SendMessageW(c.buttons_[i], WM_SETFONT, reinterpret_cast<WPARAM>(captionFont_.Get()), FALSE);
    ::MoveWindow(c.buttons_[i], left, row * height + top, width, height, TRUE);
  }
}

void Form::AttachWindow(std::u16string_view site, HWND window) {
  Component* c = Find(site);
  if (!c || c->row.kind != Kind::ControlSite) return;
  c->window_ = window;
  const RECT r = PlaceOf(*c);
  ::MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

void Form::SelectPage(int index) {
  Component* pages = FirstOf(Kind::PageControl);
  if (!pages) return;
  ::SendMessageW(pages->window_, TCM_SETCURSEL, index, 0);
  ShowSelectedPage();
}

int Form::SelectedPage() const {
  Component* pages = FirstOf(Kind::PageControl);
  return pages ? static_cast<int>(::SendMessageW(pages->window_, TCM_GETCURSEL, 0, 0)) : -1;
}

void Form::ShowSelectedPage() {
  const int selected = SelectedPage();
  int index = 0;
  for (const auto& c : components_) {
    if (c->row.kind != Kind::TabSheet || !c->window_) continue;
    ::ShowWindow(c->window_, index == selected ? SW_SHOW : SW_HIDE);
    ++index;
  }
}

void Form::SetStatus(std::u16string_view text) {
  Component* bar = FirstOf(Kind::StatusBar);
  if (!bar) return;
  const std::u16string t(text);
  ::SendMessageW(bar->window_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(t.c_str()));
}

std::u16string Form::Status() const {
  Component* bar = FirstOf(Kind::StatusBar);
  if (!bar) return {};
  const LRESULT n = LOWORD(::SendMessageW(bar->window_, SB_GETTEXTLENGTHW, 0, 0));
  std::u16string text(static_cast<std::size_t>(n) + 1, u'\0');
  ::SendMessageW(bar->window_, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(n));
  return text;
}

void Form::Show(int command) { ::ShowWindow(window_.Get(), command); }

void Form::ApplyDpi(int dpi, const RECT* suggested) {
  if (dpi <= 0) return;
  // The windows take the new fonts before the old ones go.
  win32::UniqueFont oldForm = std::move(formFont_), oldCaption = std::move(captionFont_);
  SetDpi(dpi);
  RECT at{};
  ::GetWindowRect(window_.Get(), &at);
  if (suggested) at = *suggested;
  const SIZE size = WindowSize();
  ::SetWindowPos(window_.Get(), nullptr, at.left, at.top, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  Layout();
  ::InvalidateRect(window_.Get(), nullptr, TRUE);
}

LRESULT Form::HandleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCCREATE:
      window_.Reset(hwnd);
      break;
    case WM_NCDESTROY:
      window_.Detach();
      break;
    case WM_COMMAND:
      if (HIWORD(wp) == BN_CLICKED) {
        if (Component* c = ById(LOWORD(wp)); c && onClick) onClick(*c);
        return 0;
      }
      break;
    case WM_NOTIFY: {
      const auto* n = reinterpret_cast<const NMHDR*>(lp);
      if (n && n->code == TCN_SELCHANGE) {
        ShowSelectedPage();
        return 0;
      }
      break;
    }
    case WM_SHOWWINDOW:
      if (wp && !shown_) {
        shown_ = true;
        ::PostMessageW(hwnd, kShowMessage, 0, 0);
      }
      break;
    case kShowMessage:
      if (onShow) onShow();
      return 0;
    case WM_SIZE:
      for (const auto& c : components_) {
        if (c->row.kind != Kind::StatusBar || !c->window_) continue;
        const RECT r = PlaceOf(*c);
        ::MoveWindow(c->window_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
      }
      break;
    case WM_GETMINMAXINFO: {
      // The form may be larger than the screen: nothing cuts it.
      auto* info = reinterpret_cast<MINMAXINFO*>(lp);
      if (window_) {
        const SIZE size = WindowSize();
        info->ptMaxTrackSize.x = std::max(info->ptMaxTrackSize.x, size.cx);
        info->ptMaxTrackSize.y = std::max(info->ptMaxTrackSize.y, size.cy);
      }
      return 0;
    }
    case WM_DPICHANGED:
      ApplyDpi(LOWORD(wp), reinterpret_cast<const RECT*>(lp));
      return 0;
    case WM_CLOSE:
      if (!onCloseQuery || onCloseQuery()) ::DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      if (onDestroy) onDestroy();
      break;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace qz::orvalin::ui
