// One owner for every kind of Win32 handle. UniqueAny<T, Closer, Invalid>
// holds a T, closes it with Closer when it goes (or is replaced), and takes
// the value Invalid (0, or -1 for INVALID_HANDLE_VALUE) for "nothing held",
// which is never closed. Move-only. The aliases below name the handles of
// this code; a closer that needs state of its own (a function bound at run
// time) is a small struct kept beside the handle.
//
// COM interface pointers and BSTRs keep their owners of win32/com_util.h.
#pragma once

#include <windows.h>

#include <cstdint>
#include <type_traits>
#include <utility>

namespace qz::win32 {

// A closer that calls one function with the handle.
template <auto Close>
struct CloseWith {
  template <class T>
  void operator()(T h) const noexcept {
    Close(h);
  }
};

template <class T, class Closer, std::intptr_t Invalid = 0>
class UniqueAny {
 public:
  static T InvalidValue() noexcept {
    if constexpr (std::is_pointer_v<T>) {
      return reinterpret_cast<T>(Invalid);
    } else {
      return static_cast<T>(Invalid);
    }
  }

  UniqueAny() noexcept = default;
  explicit UniqueAny(T h, Closer closer = Closer()) noexcept(
      std::is_nothrow_move_constructible_v<Closer>)
      : h_(h), closer_(std::move(closer)) {}
  UniqueAny(UniqueAny&& o) noexcept : h_(o.Detach()), closer_(std::move(o.closer_)) {}
  UniqueAny& operator=(UniqueAny&& o) noexcept {
    if (this != &o) {
      Reset(o.Detach());  // the old handle goes with its own closer
      closer_ = std::move(o.closer_);
    }
    return *this;
  }
  UniqueAny(const UniqueAny&) = delete;
  UniqueAny& operator=(const UniqueAny&) = delete;
  ~UniqueAny() { Reset(); }

  T Get() const noexcept { return h_; }
  bool IsValid() const noexcept { return h_ != InvalidValue(); }
  explicit operator bool() const noexcept { return IsValid(); }

  // Closes what is held (unless it is h itself) and holds h.
  void Reset(T h = InvalidValue()) noexcept {
    const T old = std::exchange(h_, h);
    if (old != InvalidValue() && old != h) closer_(old);
  }
  // Gives up the handle without closing it (it was closed by other means,
  // or its new owner takes it).
  T Detach() noexcept { return std::exchange(h_, InvalidValue()); }
  // For out parameters: closes what is held and answers where the new
  // handle goes.
  T* Put() noexcept {
    Reset();
    return &h_;
  }

 private:
  T h_ = InvalidValue();
  [[no_unique_address]] Closer closer_{};
};

// A window, destroyed unless something destroyed it first.
struct DestroyLiveWindow {
  void operator()(HWND h) const noexcept {
    if (::IsWindow(h)) ::DestroyWindow(h);
  }
};

// Kernel objects: events, processes, threads (null when none).
using UniqueHandle = UniqueAny<HANDLE, CloseWith<&::CloseHandle>>;
// Files and devices opened by CreateFileW (INVALID_HANDLE_VALUE when none).
using UniqueFile = UniqueAny<HANDLE, CloseWith<&::CloseHandle>, -1>;
using UniqueKey = UniqueAny<HKEY, CloseWith<&::RegCloseKey>>;
using UniqueModule = UniqueAny<HMODULE, CloseWith<&::FreeLibrary>>;
using UniqueWindow = UniqueAny<HWND, DestroyLiveWindow>;
using UniqueDevNotify = UniqueAny<HDEVNOTIFY, CloseWith<&::UnregisterDeviceNotification>>;
// A GDI object: font, brush, bitmap.
template <class H>
using UniqueGdiObject = UniqueAny<H, CloseWith<&::DeleteObject>>;
using UniqueFont = UniqueGdiObject<HFONT>;
using UniqueBrush = UniqueGdiObject<HBRUSH>;
using UniqueBitmap = UniqueGdiObject<HBITMAP>;
// A device context made by CreateCompatibleDC or CreateDC.
using UniqueDC = UniqueAny<HDC, CloseWith<&::DeleteDC>>;

}  // namespace qz::win32
