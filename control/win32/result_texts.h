// The texts a member hands to its host through BSTR parameters: an out text,
// and a result method's in-out texts, which replace the host's own all or
// nothing. Header-only.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "win32/com_util.h"
#include "control/win32/errors.h"

namespace qz::win32 {

// Makes the BSTR of a text; null when it cannot be made.
using BstrMaker = BSTR (*)(std::u16string_view);

// Puts a new BSTR of text in *out (which the caller has checked). Throws
// E_OUTOFMEMORY, leaving *out as it was, when it cannot be made.
inline void PutText(BSTR* out, std::u16string_view text, BstrMaker make = &ToBstr) {
  BSTR b = make(text);
  if (!b) throw ComError(E_OUTOFMEMORY, "Out of memory");
  *out = b;
}

// Replaces the host's text in each in-out parameter inOut[i] by texts[i]
// and, when out is given, puts outText in *out (an out parameter: what it
// held is not the host's to free). Every new BSTR is made before any of the
// host's is released: when one cannot be made (E_OUTOFMEMORY), the host's
// texts and *out stay as they were. A null pointer throws E_POINTER first.
inline void ReplaceTexts(std::span<BSTR* const> inOut, std::span<const std::u16string> texts,
                         BSTR* out, std::u16string_view outText, BstrMaker make = &ToBstr) {
  if (inOut.size() != texts.size()) throw ComError(E_INVALIDARG, "Invalid argument");
  for (BSTR* p : inOut) CheckOutPointer(p);
  std::vector<Bstr> fresh;
  fresh.reserve(texts.size());
  for (const std::u16string& text : texts) {
    fresh.push_back(Bstr::Attach(make(text)));
    if (!fresh.back().Get()) throw ComError(E_OUTOFMEMORY, "Out of memory");
  }
  Bstr result;
  if (out) {
    result = Bstr::Attach(make(outText));
    if (!result.Get()) throw ComError(E_OUTOFMEMORY, "Out of memory");
  }
  // Nothing below fails.
  for (std::size_t i = 0; i < inOut.size(); ++i) {
    ::SysFreeString(*inOut[i]);
    *inOut[i] = fresh[i].Detach();
  }
  if (out) *out = result.Detach();
}

// A result method's N in-out texts and its result text. Made when the call
// begins: checks every pointer (E_POINTER), clears the result and reads the
// host's texts, which the provider's method then replaces through Fields();
// Commit hands them back with the result text (ReplaceTexts).
template <std::size_t N>
class ResultTexts {
 public:
  ResultTexts(const std::array<BSTR*, N>& params, BSTR* result) : params_(params), result_(result) {
    for (BSTR* p : params_) CheckOutPointer(p);
    CheckOutPointer(result_);
    *result_ = nullptr;
    for (std::size_t i = 0; i < N; ++i) texts_[i] = FromBstr(*params_[i]);
  }
  ResultTexts(const ResultTexts&) = delete;
  ResultTexts& operator=(const ResultTexts&) = delete;

  // The texts in parameter order.
  std::array<std::u16string*, N> Fields() {
    std::array<std::u16string*, N> fields{};
    for (std::size_t i = 0; i < N; ++i) fields[i] = &texts_[i];
    return fields;
  }

  void Commit(std::u16string_view result) { ReplaceTexts(params_, texts_, result_, result); }

 private:
  std::array<BSTR*, N> params_;
  BSTR* result_;
  std::array<std::u16string, N> texts_;
};

}  // namespace qz::win32
