#include "win32/window_handler.h"

namespace qz::win32 {

LRESULT CALLBACK HandledWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* handler = reinterpret_cast<WindowHandler*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    handler = static_cast<WindowHandler*>(cs->lpCreateParams);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(handler));
  }
  if (!handler) return ::DefWindowProcW(hwnd, msg, wp, lp);
  LRESULT r = handler->HandleMessage(hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  return r;
}

WindowHandler* HandlerOf(HWND hwnd) {
  if (!hwnd ||
      ::GetWindowLongPtrW(hwnd, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&HandledWindowProc)) {
    return nullptr;
  }
  return reinterpret_cast<WindowHandler*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

}  // namespace qz::win32
