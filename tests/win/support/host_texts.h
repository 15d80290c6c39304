// A result method's in-out texts as an early-bound host owns them: each
// starts as `initial`, and what the call puts in their place is the host's,
// freed with them. Header-only.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <array>
#include <cstddef>
#include <string>

#include "control/win32/com_util.h"

namespace qz::win32::test {

template <std::size_t N>
class HostTexts {
 public:
  explicit HostTexts(const wchar_t* initial = L"host") {
    for (BSTR& t : texts_) t = ::SysAllocString(initial);
  }
  ~HostTexts() {
    for (BSTR t : texts_) ::SysFreeString(t);
  }
  HostTexts(const HostTexts&) = delete;
  HostTexts& operator=(const HostTexts&) = delete;

  BSTR* operator[](std::size_t i) { return &texts_[i]; }
  std::u16string Text(std::size_t i) const { return FromBstr(texts_[i]); }

 private:
  std::array<BSTR, N> texts_{};
};

}  // namespace qz::win32::test
