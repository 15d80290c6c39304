// The control's surface read back from its windows, as a host sees it:
// the form window inside its site, its device list and its label at their
// places for the form's pixels per inch, both in the form's font, apart
// and inside the form, and the label's text, measured in that font,
// fitting its rectangle: the caption whole, or cut and ended with an
// ellipsis only where the whole caption does not fit.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace qz::win32::test {

// Places of the form's components, at 96 pixels per inch.
inline constexpr RECT kDeviceListAt96 = {58, 8, 58 + 204, 8 + 21};
inline constexpr RECT kLabelAt96 = {1, 34, 1 + 274, 34 + 13};
// Orvalin's site for the control, at 96 pixels per inch.
inline constexpr SIZE kSiteAt96 = {265, 51};

// The form's label and device list (its STATIC and COMBOBOX children).
HWND FormLabel(HWND form);
HWND FormDeviceList(HWND form);

// The form font's height (LOGFONT) for the default 8.25-point font at dpi.
int DefaultFontHeight(int dpi);

// Each problem as a line; none: the surface is sound. dpi: the pixels per
// inch the form is laid out for; fontHeight: the LOGFONT height its font
// must have.
std::vector<std::string> FormSurfaceProblems(HWND form, int dpi, int fontHeight);
inline std::vector<std::string> FormSurfaceProblems(HWND form, int dpi) {
  return FormSurfaceProblems(form, dpi, DefaultFontHeight(dpi));
}

}  // namespace qz::win32::test
