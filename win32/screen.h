// Pixels per inch, for the windows that scale places given for 96 pixels
// per inch: the screen's, and a window's. A per-monitor aware program's
// window can have pixels per inch of its own, which change while it shows
// (WM_DPICHANGED); the per-monitor call is looked up at run time, since
// older systems lack it, and then the screen's hold for every window.
#pragma once

#include <windows.h>

namespace qz::win32 {

// The screen's pixels per inch (96 when it cannot be asked).
int ScreenPixelsPerInch();
// A window's pixels per inch; without the per-monitor call, the screen's.
int WindowDpi(HWND window);

}  // namespace qz::win32
