#include "win32/screen.h"

#include "win32/proc_address.h"

namespace qz::win32 {

namespace {

template <class F>
F User32(const char* name) {
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  return user32 ? ProcAddress<F>(user32, name) : nullptr;
}

}  // namespace

int ScreenPixelsPerInch() {
  int ppi = 0;
  if (HDC dc = ::GetDC(nullptr)) {
    ppi = ::GetDeviceCaps(dc, LOGPIXELSY);
    ::ReleaseDC(nullptr, dc);
  }
  return ppi > 0 ? ppi : 96;
}

int WindowDpi(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto get = User32<GetDpiForWindowFn>("GetDpiForWindow");
  const UINT dpi = get && window ? get(window) : 0;
  return dpi ? static_cast<int>(dpi) : ScreenPixelsPerInch();
}

}  // namespace qz::win32
