// The window classes of the control (registered once per process, removed
// when the DLL unloads; their windows are handled by C++ objects through
// win32/window_handler.h), MakeWindow, through which every window of the DLL is made,
// and small GDI scopes. The owners of windows and GDI objects are those of
// win32/unique_any.h.
#pragma once

#include <windows.h>

#include "win32/code_module.h"
#include "win32/unique_any.h"
#include "win32/window_handler.h"

namespace qz::win32 {

// A memory device context compatible with a given one.
class MemoryDC : public UniqueDC {
 public:
  explicit MemoryDC(HDC compatible) : UniqueDC(::CreateCompatibleDC(compatible)) {}
};

// Selects a GDI object into a DC for the length of a scope.
class SelectObjectScope {
 public:
  SelectObjectScope(HDC dc, HGDIOBJ obj) : dc_(dc), old_(obj ? ::SelectObject(dc, obj) : nullptr) {}
  SelectObjectScope(const SelectObjectScope&) = delete;
  SelectObjectScope& operator=(const SelectObjectScope&) = delete;
  ~SelectObjectScope() {
    if (old_) ::SelectObject(dc_, old_);
  }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// CreateWindowExW, unless a failure was armed for this window (below).
HWND MakeWindow(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x,
                int y, int w, int h, HWND parent, HMENU menu, HINSTANCE instance, void* param);

// Test seam: the nth window (1: the next one) of class className (of any
// class when null; compared without case) that MakeWindow is asked for from
// now on is not made: MakeWindow answers null with lastError as the
// thread's last error. nth 0 disarms.
void FailWindowCreation(const wchar_t* className, unsigned nth, DWORD lastError);
// True while an armed failure has not happened yet.
bool WindowFailurePending();

// The control's window classes. Each returns the class name after making
// sure the class is registered; the window procedure hands messages to the
// C++ object given as the creation parameter. Parking, Form, Device: the
// control's own windows; EventLoop: the event loop's message-only window;
// HidNotify: the HID controller's hidden window.
enum class WindowKind { Parking, Form, Device, EventLoop, HidNotify };
const wchar_t* WindowClassName(WindowKind kind);

// Creates a window of one of the control's classes, handled by handler
// (HWND_MESSAGE as parent: a message-only window).
HWND CreateHandledWindow(WindowKind kind, DWORD exStyle, DWORD style, int x, int y, int w, int h,
                         HWND parent, WindowHandler* handler);

// Unregisters the classes (at DLL unload).
void UnregisterWindowClasses();

}  // namespace qz::win32
