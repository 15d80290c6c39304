// What the wine64 suites read off windows: places scaled to the screen,
// a window's text and class, and its rectangle in its parent (and that
// rectangle as text, and whether it lies inside another).
#pragma once

#include <windows.h>

#include <string>

#include "disk/win32/win_forms.h"

namespace qz::win32 {

// A place given for 96 pixels per inch, on this screen.
inline int Px(int value) { return ::MulDiv(value, ScreenPixelsPerInch(), 96); }

inline std::wstring TextOf(HWND wnd) {
  wchar_t buf[512] = {};
  ::GetWindowTextW(wnd, buf, 512);
  return buf;
}

inline std::wstring ClassOf(HWND wnd) {
  wchar_t buf[64] = {};
  ::GetClassNameW(wnd, buf, 64);
  return buf;
}

// A window's rectangle in its parent's client area.
inline RECT RectInParent(HWND wnd) {
  RECT r = {};
  ::GetWindowRect(wnd, &r);
  ::MapWindowPoints(HWND_DESKTOP, ::GetParent(wnd), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// A rectangle as "left,top widthxheight", for messages.
inline std::string RectText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
         std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

inline bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace qz::win32
