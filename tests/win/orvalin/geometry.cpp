/*
 * Checks the Orvalin form's laid-out windows and returns one text per problem, so an empty list
 * means the layout matches. LayoutProblems first compares the client area, the regions in kRegions
 * and the status bar with their sizes at 96 DPI, scaled to the form's DPI. It then groups every
 * component's window, label and radio buttons by parent, checking that each lies inside its parent
 * and that no siblings overlap. Last, it checks that captions and labels fit their room and that
 * their fonts are right.
 */
#include "tests/win/orvalin/geometry.h"

#include <commctrl.h>
#include <richedit.h>

#include <map>

#include "win32/text.h"

namespace qz::win32::test {

namespace {

using orvalin::ui::Component;
using orvalin::ui::Kind;

std::string Name(std::u16string_view s) { return U16ToUtf8(s); }

// IntersectRect returns nonzero only for a non-empty intersection, so rectangles that merely share
// an edge do not count as overlapping.
bool Overlap(const RECT& a, const RECT& b) {
  RECT i;
  return ::IntersectRect(&i, &a, &b) != 0;
}

// Measures in the window's own font: the font from WM_GETFONT is selected into the window's DC,
// and the previous object is restored before the DC is released.
int TextWidth(HWND window, const std::u16string& text) {
  HDC dc = ::GetDC(window);
  HGDIOBJ old =
      ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(window, WM_GETFONT, 0, 0)));
  SIZE ext{};
  ::GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text.c_str()),
                          static_cast<int>(text.size()), &ext);
  ::SelectObject(dc, old);
  ::ReleaseDC(window, dc);
  return ext.cx;
}

// For a rich edit only the face name is filled, and the height and charset stay zero. For other
// windows, a window with no font gives an all-zero LOGFONTW.
LOGFONTW FontOf(HWND window) {
  LOGFONTW lf{};
  wchar_t cls[32] = {};
  ::GetClassNameW(window, cls, 32);
  // The case-insensitive prefix match accepts any class whose name starts with RichEdit, whatever
  // its version suffix.
  if (::_wcsnicmp(cls, L"RichEdit", 8) == 0) {
    // A rich edit keeps its font as its default character format.
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof(cf);
    ::SendMessageW(window, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
    ::lstrcpynW(lf.lfFaceName, cf.szFaceName, LF_FACESIZE);
    return lf;
  }
  HFONT f = reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0));
  if (f) ::GetObjectW(f, sizeof(lf), &lf);
  return lf;
}

// The regions the form's table fixes, at 96 pixels per inch; a width or
// height of -1 is not fixed.
struct Region {
  const char16_t* name;
  // right holds the width and bottom holds the height, not the far edges.
  RECT at;  // left, top, width, height
};
constexpr Region kRegions[] = {
    {u"QZ_I1", {16, 8, 265, 51}},         {u"GroupBox2", {8, 64, 225, 105}},
    {u"GroupBox1", {11, 178, 290, 159}},  {u"SerialEdit", {89, 362, 144, -1}},
    {u"SerialButton", {98, 398, -1, -1}}, {u"PageControl1", {304, 0, 873, 513}},
};

}  // namespace

std::vector<std::string> LayoutProblems(orvalin::MainForm& form) {
  std::vector<std::string> problems;
  const int dpi = form.Form().Dpi();
  // Rounds to the nearest pixel. For example, at 120 DPI the client height 556 becomes 556*120/96
  // = 695.
  auto scale = [dpi](int v) { return ::MulDiv(v, dpi, 96); };
  auto problem = [&](std::u16string_view name, const std::string& what) {
    problems.push_back(Name(name) + ": " + what);
  };

  RECT client{};
  ::GetClientRect(form.Window(), &client);
  if (client.right != scale(1183) || client.bottom != scale(556))
    problem(u"form", "client area " + RectText(client));

  for (const Region& region : kRegions) {
    Component* c = form.Find(region.name);
    if (!c || !c->Window()) {
      problem(region.name, "missing");
      continue;
    }
    const RECT r = RectInParent(c->Window());
    const RECT& want = region.at;
    // A -1 skips that check, so SerialEdit's height and SerialButton's width and height are left
    // free.
    if (r.left != scale(want.left) || r.top != scale(want.top) ||
        (want.right >= 0 && r.right - r.left != scale(want.right)) ||
        (want.bottom >= 0 && r.bottom - r.top != scale(want.bottom)))
      problem(region.name, "at " + RectText(r));
  }
  if (Component* bar = form.Find(u"StatusBar1")) {
    const RECT r = RectInParent(bar->Window());
    // The bar must span the whole client width along the bottom edge, at 36 pixels high when
    // scaled.
    if (r.bottom != client.bottom || r.bottom - r.top != scale(36) || r.left != 0 ||
        r.right != client.right)
      problem(u"StatusBar1", "at " + RectText(r));
    int parts[4] = {};
    const LRESULT n =
        ::SendMessageW(bar->Window(), SB_GETPARTS, 4, reinterpret_cast<LPARAM>(parts));
    // SB_GETPARTS returns the number of parts, so there must be exactly one panel, and its right
    // edge must sit at 500 pixels when scaled.
    if (n != 1 || parts[0] != scale(500)) problem(u"StatusBar1", "panels");
  } else {
    problem(u"StatusBar1", "missing");
  }

  // Every window inside its parent; siblings apart.
  struct Placed {
    std::u16string name;
    RECT r;
  };
  // Grouping by parent window means overlap is checked only between siblings.
  std::map<HWND, std::vector<Placed>> byParent;
  for (const auto& owned : form.Form().Components()) {
    const Component& c = *owned;
    if (!c.Window()) {
      problem(c.row.name, "no window");
      continue;
    }
    if (c.row.kind == Kind::TabSheet) continue;  // the pages share the page control's area
    std::vector<std::pair<HWND, std::u16string>> windows = {
        {c.Window(), std::u16string(c.row.name)}};
    if (c.LabelWindow())
      windows.emplace_back(c.LabelWindow(), std::u16string(c.row.name) + u" label");
    for (const auto& [w, name] : windows) {
      HWND parent = ::GetParent(w);
      RECT area{};
      ::GetClientRect(parent, &area);
      const RECT r = RectInParent(w);
      if (!Inside(r, area)) problem(name, "outside its parent at " + RectText(r));
      byParent[parent].push_back({name, r});
    }
    // Radio buttons are children of the group's own window. They are checked against its client
    // area and then compared with each other there.
    for (HWND b : c.Buttons()) {
      RECT area{};
      ::GetClientRect(c.Window(), &area);
      if (!Inside(RectInParent(b), area)) problem(c.row.name, "a radio button outside");
      byParent[c.Window()].push_back(
          {std::u16string(c.row.name) + u" " + orvalin::ui::WindowText(b), RectInParent(b)});
    }
  }
  for (const auto& [parent, placed] : byParent) {
    // Each pair is tested once (i < j), and an overlap is reported under the first window's name.
    for (std::size_t i = 0; i < placed.size(); ++i)
      for (std::size_t j = i + 1; j < placed.size(); ++j)
        if (Overlap(placed[i].r, placed[j].r))
          problem(placed[i].name, "overlaps " + Name(placed[j].name));
  }

  // Captions and labels fit; fonts.
  const int captionHeight = -::MulDiv(8, dpi, 72);
  for (const auto& owned : form.Form().Components()) {
    const Component& c = *owned;
    const std::u16string text(c.row.text);
    auto fits = [&](HWND w, int room, const char* what) {
      // An empty caption is given width 0, so it always fits.
      const int width = text.empty() ? 0 : TextWidth(w, text);
      if (width > room)
        problem(c.row.name, std::string(what) + " does not fit: " + std::to_string(width) + " in " +
                                std::to_string(room));
    };
    auto tahoma = [&](HWND w, const char* what) {
      const LOGFONTW lf = FontOf(w);
      if (std::wstring(lf.lfFaceName) != L"Tahoma" || lf.lfCharSet != ARABIC_CHARSET ||
          lf.lfHeight != captionHeight)
        problem(c.row.name, std::string(what) + " is not in Tahoma 8 Arabic");
    };
    RECT r{};
    if (c.Window()) ::GetClientRect(c.Window(), &r);
    switch (c.row.kind) {
      case Kind::Label:
        fits(c.Window(), r.right, "the caption");
        tahoma(c.Window(), "the caption");
        break;
      case Kind::Button:
        // A button's text gets its client width less 8 scaled pixels, while group boxes and radio
        // groups get 20 less; their fonts are not checked.
        fits(c.Window(), r.right - scale(8), "the caption");
        tahoma(c.Window(), "the caption");
        break;
      case Kind::GroupBox:
      case Kind::RadioGroup:
        fits(c.Window(), r.right - scale(20), "the caption");
        break;
      case Kind::Edit:
      case Kind::RichEdit:
        if (c.LabelWindow()) {
          RECT l{};
          ::GetClientRect(c.LabelWindow(), &l);
          fits(c.LabelWindow(), l.right, "the label");
          tahoma(c.LabelWindow(), "the label");
        }
        // Only the face name is compared, which is all FontOf fills in for a rich edit.
        if (std::wstring(FontOf(c.Window()).lfFaceName) != L"MS Sans Serif")
          problem(c.row.name, "not in the form's font");
        break;
      default:
        break;
    }
  }
  return problems;
}

}  // namespace qz::win32::test
