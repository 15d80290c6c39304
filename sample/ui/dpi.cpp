#include "sample/ui/dpi.h"

namespace qz::orvalin::ui {

namespace {

template <class F>
F User32(const char* name) {
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<F>(reinterpret_cast<void (*)()>(::GetProcAddress(user32, name)))
                : nullptr;
}

}  // namespace

int SystemDpi() {
  HDC screen = ::GetDC(nullptr);
  const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

int WindowDpi(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto get = User32<GetDpiForWindowFn>("GetDpiForWindow");
  const UINT dpi = get && window ? get(window) : 0;
  return dpi ? static_cast<int>(dpi) : SystemDpi();
}

}  // namespace qz::orvalin::ui
