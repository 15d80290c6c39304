#include "sample/ui/dpi.h"

#include "win32/screen.h"

namespace qz::orvalin::ui {

namespace {

template <class F>
F User32(const char* name) {
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<F>(reinterpret_cast<void (*)()>(::GetProcAddress(user32, name)))
                : nullptr;
}

}  // namespace

int WindowDpi(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto get = User32<GetDpiForWindowFn>("GetDpiForWindow");
  const UINT dpi = get && window ? get(window) : 0;
  return dpi ? static_cast<int>(dpi) : win32::ScreenPixelsPerInch();
}

}  // namespace qz::orvalin::ui
