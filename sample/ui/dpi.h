// Pixels per inch. Places and sizes are given for 96 pixels per inch and
// scaled to the window's; the program declares per-monitor awareness, so
// a window's pixels per inch can change while it shows (WM_DPICHANGED).
// A window's pixels per inch come from win32/screen.h.
#pragma once

#include <windows.h>

#include "win32/screen.h"

namespace qz::orvalin::ui {

using win32::WindowDpi;
// A value for 96 pixels per inch, at dpi (rounded half away from 0).
inline int Scale(int value, int dpi) { return ::MulDiv(value, dpi, 96); }

}  // namespace qz::orvalin::ui
