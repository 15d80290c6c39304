// RAII for window handles and GDI objects, the window classes of the
// control (registered once per process, removed when the DLL unloads), and
// MakeWindow, through which every window of the DLL is made.
#pragma once

#include <windows.h>

#include <utility>

namespace qz::win32 {

// Owns a window and destroys it.
class UniqueWindow {
 public:
  UniqueWindow() = default;
  explicit UniqueWindow(HWND h) : h_(h) {}
  UniqueWindow(const UniqueWindow&) = delete;
  UniqueWindow& operator=(const UniqueWindow&) = delete;
  UniqueWindow(UniqueWindow&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  UniqueWindow& operator=(UniqueWindow&& o) noexcept {
    Reset(std::exchange(o.h_, nullptr));
    return *this;
  }
  ~UniqueWindow() { Reset(); }
  void Reset(HWND h = nullptr) {
    HWND old = std::exchange(h_, h);
    if (old && ::IsWindow(old)) ::DestroyWindow(old);
  }
  // Forgets a window that was destroyed by other means.
  void Forget() { h_ = nullptr; }
  HWND Get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  HWND h_ = nullptr;
};

// Owns a GDI object (font, brush, bitmap).
template <class H>
class GdiObject {
 public:
  GdiObject() = default;
  explicit GdiObject(H h) : h_(h) {}
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  GdiObject(GdiObject&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  GdiObject& operator=(GdiObject&& o) noexcept {
    Reset(std::exchange(o.h_, nullptr));
    return *this;
  }
  ~GdiObject() { Reset(); }
  void Reset(H h = nullptr) {
    H old = std::exchange(h_, h);
    if (old) ::DeleteObject(old);
  }
  H Get() const { return h_; }

 private:
  H h_ = nullptr;
};

using UniqueFont = GdiObject<HFONT>;
using UniqueBrush = GdiObject<HBRUSH>;
using UniqueBitmap = GdiObject<HBITMAP>;

// A memory device context, deleted at the end of its scope.
class MemoryDC {
 public:
  explicit MemoryDC(HDC compatible) : dc_(::CreateCompatibleDC(compatible)) {}
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
  ~MemoryDC() {
    if (dc_) ::DeleteDC(dc_);
  }
  HDC Get() const { return dc_; }

 private:
  HDC dc_;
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

// The module whose code this is: the DLL, or a program that links the code.
HINSTANCE CodeModule();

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
// C++ object given as the creation parameter.
enum class WindowKind { Parking, Form, Device };
const wchar_t* WindowClassName(WindowKind kind);

// A C++ object that receives the messages of its window.
class WindowHandler {
 public:
  virtual ~WindowHandler() = default;
  virtual LRESULT HandleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) = 0;
};

// Creates a window of one of the control's classes, handled by handler.
HWND CreateHandledWindow(WindowKind kind, DWORD exStyle, DWORD style, int x, int y, int w, int h,
                         HWND parent, WindowHandler* handler);

// Unregisters the classes (at DLL unload).
void UnregisterWindowClasses();

}  // namespace qz::win32
