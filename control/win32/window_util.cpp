#include "control/win32/window_util.h"

#include <mutex>

#include "control/win32/module.h"

namespace qz::win32 {

namespace {

struct ClassInfo {
  const wchar_t* name;
  UINT style;
  bool registered;
};

ClassInfo g_classes[] = {
    {L"QZTALLIX.Parking", 0, false},
    {L"QZTALLIX.QZPOS", CS_DBLCLKS, false},
    {L"QZTALLIX.DeviceWnd", 0, false},
};
std::mutex g_classes_mutex;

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

}  // namespace

const wchar_t* WindowClassName(WindowKind kind) {
  ClassInfo& c = g_classes[static_cast<int>(kind)];
  std::lock_guard lock(g_classes_mutex);
  if (!c.registered) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = c.style;
    wc.lpfnWndProc = HandledWindowProc;
    wc.hInstance = ModuleInstance();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = c.name;
    if (::RegisterClassExW(&wc) || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS) {
      c.registered = true;
    }
  }
  return c.name;
}

HWND CreateHandledWindow(WindowKind kind, DWORD exStyle, DWORD style, int x, int y, int w, int h,
                         HWND parent, WindowHandler* handler) {
  return ::CreateWindowExW(exStyle, WindowClassName(kind), L"", style, x, y, w, h, parent, nullptr,
                           ModuleInstance(), handler);
}

void UnregisterWindowClasses() {
  std::lock_guard lock(g_classes_mutex);
  for (ClassInfo& c : g_classes) {
    if (c.registered) {
      ::UnregisterClassW(c.name, ModuleInstance());
      c.registered = false;
    }
  }
}

}  // namespace qz::win32
