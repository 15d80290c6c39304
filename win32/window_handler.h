// Windows handled by C++ objects: a window class registered with
// HandledWindowProc hands every message of its windows, from WM_NCCREATE to
// WM_NCDESTROY, to the WindowHandler given as CreateWindowExW's creation
// parameter (none given: the default processing). Once a window has gone,
// no message reaches its handler.
#pragma once

#include <windows.h>

namespace qz::win32 {

// A C++ object that receives the messages of its window.
class WindowHandler {
 public:
  virtual ~WindowHandler() = default;
  virtual LRESULT HandleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) = 0;
};

LRESULT CALLBACK HandledWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// The handler of a window whose procedure is HandledWindowProc; null for
// any other window, and for one that has none.
WindowHandler* HandlerOf(HWND hwnd);

}  // namespace qz::win32
