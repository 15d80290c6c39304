/*
 * Registers a window class once per process that paints only the window colour, and makes a shown,
 * clip-children top-level frame of that class at the given size.
 */
#include "tests/win/support/test_frame.h"

namespace qz::win32::test {

const wchar_t* TestFrame::ClassName() {
  // The class is registered on the first call only; later calls return the same name.
  static const wchar_t* name = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"QZTALLIX.TestFrame";
    ::RegisterClassExW(&wc);
    return wc.lpszClassName;
  }();
  return name;
}

TestFrame::TestFrame(SIZE client) {
  window_.Reset(::CreateWindowExW(0, ClassName(), L"Till", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0,
                                  0, client.cx, client.cy, nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr));
  ::ShowWindow(window_.Get(), SW_SHOW);
}

}  // namespace qz::win32::test
