// A result method's in-out texts as an early-bound host owns them: each
// starts as `initial`, and what the call puts in their place is the host's,
// freed with them; and a result method called with them. Header-only.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <array>
#include <cstddef>
#include <string>

#include "win32/com_util.h"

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

// What a result method handed back: its HRESULT, its text and its in-out texts.
template <size_t N>
struct ResultCall {
  HRESULT hr = E_FAIL;
  std::u16string res;
  std::array<std::u16string, N> fields;
};

// Calls `method(texts, &res)` with N in-out texts that hold "host" (one
// array: texts[i] is the i-th), and takes back what it left in them.
template <size_t N, typename Method>
ResultCall<N> CallResult(Method&& method) {
  HostTexts<N> texts;
  BSTR res = nullptr;
  ResultCall<N> r;
  r.hr = method(texts[0], &res);
  for (size_t i = 0; i < N; ++i) r.fields[i] = texts.Text(i);
  r.res = Bstr::Attach(res).Text();
  return r;
}

}  // namespace qz::win32::test
