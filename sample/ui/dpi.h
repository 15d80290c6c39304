// Pixels per inch. Places and sizes are given for 96 pixels per inch and
// scaled to the window's; the program declares per-monitor awareness, so
// a window's pixels per inch can change while it shows (WM_DPICHANGED).
// The per-monitor calls are looked up at run time: older systems lack
// them, and then the screen's pixels per inch hold for every window.
#pragma once

#include <windows.h>

namespace qz::orvalin::ui {

// A window's pixels per inch; without the per-monitor call, the screen's
// (win32/screen.h).
int WindowDpi(HWND window);
// A value for 96 pixels per inch, at dpi (rounded half away from 0).
inline int Scale(int value, int dpi) { return ::MulDiv(value, dpi, 96); }

}  // namespace qz::orvalin::ui
