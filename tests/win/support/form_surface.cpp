/*
 * Checks the control's form window against the layout it should have at a given dpi, reading
 * positions, fonts, visibility and text back through Win32 calls. FormSurfaceProblems collects
 * every mismatch as a readable line instead of stopping at the first. It stops early only where a
 * missing window or font leaves nothing further to compare. Expected positions come from the
 * 96-dpi rectangles scaled by MulDiv. Text widths are measured in the form's own font on a screen
 * device context.
 */
#include "tests/win/support/form_surface.h"

#include <algorithm>
#include <string_view>
#include <tuple>

#include "control/version.h"
#include "tests/win/window_probe.h"
#include "win32/text.h"

namespace qz::win32::test {

namespace {

std::u16string WindowText16(HWND w) {
  const std::wstring t = TextOf(w);
  return std::u16string(t.begin(), t.end());
}

// Width and line height of a text in a font.
struct Measure {
  int width = 0;
  int lineHeight = 0;
};
// The old object is selected back before the DC is released, so the font is not left selected in
// it.
Measure MeasureText(HFONT font, std::u16string_view text) {
  Measure m;
  HDC dc = ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, font);
  SIZE size{};
  ::GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text.data()),
                          static_cast<int>(text.size()), &size);
  TEXTMETRICW tm{};
  ::GetTextMetricsW(dc, &tm);
  ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  m.width = size.cx;
  m.lineHeight = tm.tmHeight;
  return m;
}

// WM_GETFONT answers null for a window using the system font.
HFONT FontOf(HWND w) { return reinterpret_cast<HFONT>(::SendMessageW(w, WM_GETFONT, 0, 0)); }

}  // namespace

HWND FormLabel(HWND form) { return ::FindWindowExW(form, nullptr, L"STATIC", nullptr); }
HWND FormDeviceList(HWND form) { return ::FindWindowExW(form, nullptr, L"COMBOBOX", nullptr); }

// Turns 8.25 points into a negative LOGFONT height, that is a character height in pixels: at 96
// dpi 82500*96/720000 = 11 gives -11, and at 120 dpi 13.75 rounds to 14, giving -14.
int DefaultFontHeight(int dpi) { return -::MulDiv(82500, dpi, 720000); }

std::vector<std::string> FormSurfaceProblems(HWND form, int dpi, int fontHeight) {
  std::vector<std::string> problems;
  auto problem = [&](const std::string& what) { problems.push_back(what); };
  // MulDiv rounds to nearest: at 144 dpi, 58 becomes 87 and 1 becomes 2.
  auto scale = [dpi](int v) { return ::MulDiv(v, dpi, 96); };
  if (!form || !::IsWindow(form)) return {"no form window"};

  // The form inside its site.
  RECT site{};
  ::GetClientRect(::GetParent(form), &site);
  const RECT at = RectInParent(form);
  if (!Inside(at, site))
    problem("the form at " + RectText(at) + " is outside its site " + RectText(site));
  RECT client{};
  ::GetClientRect(form, &client);

  HFONT font = FontOf(form);
  LOGFONTW lf{};
  // Without a font nothing further can be compared, so this single line replaces any problems
  // found so far.
  if (!font || !::GetObjectW(font, sizeof(lf), &lf)) return {"the form has no font"};
  if (lf.lfHeight != fontHeight)
    problem("the form's font is " + std::to_string(lf.lfHeight) + " high, not " +
            std::to_string(fontHeight));

  HWND list = FormDeviceList(form), label = FormLabel(form);
  if (!list) problem("no device list");
  if (!label) problem("no label");
  // Every later check needs both rectangles.
  if (!list || !label) return problems;
  const RECT l = RectInParent(list), t = RectInParent(label);
  for (const auto& [w, r, name] :
       {std::tuple{list, l, "the device list"}, std::tuple{label, t, "the label"}}) {
    if (!Inside(r, client))
      problem(std::string(name) + " at " + RectText(r) + " is outside the form " +
              RectText(client));
    if (FontOf(w) != font) problem(std::string(name) + " is not in the form's font");
    // A hidden child counts only while the form itself shows.
    if (!::IsWindowVisible(w) && ::IsWindowVisible(form))
      problem(std::string(name) + " does not show");
  }
  RECT both{};
  // IntersectRect answers nonzero only when the two rectangles share area.
  if (::IntersectRect(&both, &l, &t)) problem("the label overlaps the device list");

  // The device list at its place, as wide as the form lets it be.
  const int listWidth = std::min<int>(scale(kDeviceListAt96.right - kDeviceListAt96.left),
                                      client.right - scale(kDeviceListAt96.left));
  if (l.left != scale(kDeviceListAt96.left) || l.top != scale(kDeviceListAt96.top) ||
      l.right - l.left != listWidth ||
      l.bottom - l.top != scale(kDeviceListAt96.bottom - kDeviceListAt96.top))
    problem("the device list at " + RectText(l));

  // The label at its place, as far from the form's right edge as from its left.
  const int left = scale(kLabelAt96.left);
  // The same margin is kept on both sides: at 96 dpi in a 265-pixel client, min(274, 265 - 2) =
  // 263. The height may exceed the scaled one but not fall short of it.
  const int labelWidth =
      std::min<int>(scale(kLabelAt96.right - kLabelAt96.left), client.right - 2 * left);
  if (t.left != left || t.top != scale(kLabelAt96.top) || t.right - t.left != labelWidth ||
      t.bottom - t.top < scale(kLabelAt96.bottom - kLabelAt96.top))
    problem("the label at " + RectText(t));

  // Its text: the caption whole where it fits, else cut and ended with an
  // ellipsis; within the label's rectangle either way.
  const std::u16string_view caption = kLabelCaption;
  const std::u16string text = WindowText16(label);
  const Measure shown = MeasureText(font, text);
  const Measure whole = MeasureText(font, caption);
  RECT room{};
  ::GetClientRect(label, &room);
  // The shown text fits only if both its width and line height are within the label's client
  // rectangle.
  if (shown.width > room.right || shown.lineHeight > room.bottom)
    problem("the label's text \"" + U16ToUtf8(text) + "\" (" + std::to_string(shown.width) + "x" +
            std::to_string(shown.lineHeight) + ") does not fit its " + RectText(room));
  if (text != caption) {
    std::u16string_view cut = text;
    bool ellipsis = false;
    // Tries the single ellipsis character first, then three dots; the first that ends the text is
    // removed.
    for (std::u16string_view e : {std::u16string_view(u"\u2026"), std::u16string_view(u"...")}) {
      if (cut.size() >= e.size() && cut.substr(cut.size() - e.size()) == e) {
        cut.remove_suffix(e.size());
        ellipsis = true;
        break;
      }
    }
    // The text without its ellipsis must start the caption. Otherwise the cut is still flagged
    // when the whole caption would have fit.
    if (!ellipsis || caption.substr(0, cut.size()) != cut)
      problem("the label shows \"" + U16ToUtf8(text) +
              "\", neither the caption nor its start with an ellipsis");
    else if (whole.width <= room.right)
      problem("the label's caption is cut though it fits");
  }
  return problems;
}

}  // namespace qz::win32::test
