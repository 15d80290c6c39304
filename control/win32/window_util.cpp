#include "control/win32/window_util.h"

#include <mutex>
#include <string>

namespace qz::win32 {

namespace {

// The armed window failure (FailWindowCreation).
struct WindowFault {
  std::mutex mutex;
  bool anyClass = true;
  std::wstring className;
  unsigned remaining = 0;  // 0: none armed
  DWORD lastError = 0;
};
WindowFault& Fault() {
  static WindowFault fault;
  return fault;
}

// True (with the last error to give) when this creation is the armed
// failure.
bool FailThisWindow(const wchar_t* className, DWORD& lastError) {
  WindowFault& f = Fault();
  std::lock_guard lock(f.mutex);
  if (f.remaining == 0) return false;
  if (!f.anyClass) {
    // A class given as an atom never matches a name.
    if (IS_INTRESOURCE(className) || ::lstrcmpiW(className, f.className.c_str()) != 0) {
      return false;
    }
  }
  lastError = f.lastError;
  return --f.remaining == 0;
}

struct ClassInfo {
  const wchar_t* name;
  UINT style;
  bool registered;
};

ClassInfo g_classes[] = {
    {L"QZTALLIX.Parking", 0, false},   {L"QZTALLIX.QZPOS", CS_DBLCLKS, false},
    {L"QZTALLIX.DeviceWnd", 0, false}, {L"QZTALLIX.EventLoop", 0, false},
    {L"QZTALLIX.HidNotify", 0, false},
};
std::mutex g_classes_mutex;

}  // namespace

const wchar_t* WindowClassName(WindowKind kind) {
  ClassInfo& c = g_classes[static_cast<int>(kind)];
  std::lock_guard lock(g_classes_mutex);
  if (!c.registered) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = c.style;
    wc.lpfnWndProc = HandledWindowProc;
    wc.hInstance = CodeModule();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = c.name;
    if (::RegisterClassExW(&wc) || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS) {
      c.registered = true;
    }
  }
  return c.name;
}

HWND MakeWindow(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x,
                int y, int w, int h, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  DWORD lastError = 0;
  if (FailThisWindow(className, lastError)) {
    ::SetLastError(lastError);
    return nullptr;
  }
  // A failure that records no error of its own must not carry an older one.
  ::SetLastError(0);
  return ::CreateWindowExW(exStyle, className, title, style, x, y, w, h, parent, menu, instance,
                           param);
}

void FailWindowCreation(const wchar_t* className, unsigned nth, DWORD lastError) {
  WindowFault& f = Fault();
  std::lock_guard lock(f.mutex);
  f.anyClass = className == nullptr;
  f.className = className ? className : L"";
  f.remaining = nth;
  f.lastError = lastError;
}

bool WindowFailurePending() {
  WindowFault& f = Fault();
  std::lock_guard lock(f.mutex);
  return f.remaining != 0;
}

HWND CreateHandledWindow(WindowKind kind, DWORD exStyle, DWORD style, int x, int y, int w, int h,
                         HWND parent, WindowHandler* handler) {
  return MakeWindow(exStyle, WindowClassName(kind), L"", style, x, y, w, h, parent, nullptr,
                    CodeModule(), handler);
}

void UnregisterWindowClasses() {
  std::lock_guard lock(g_classes_mutex);
  for (ClassInfo& c : g_classes) {
    if (c.registered) {
      ::UnregisterClassW(c.name, CodeModule());
      c.registered = false;
    }
  }
}

}  // namespace qz::win32
