#include "control/win32/errors.h"

#include <oleauto.h>

#include "control/win32/com_util.h"
#include "control/win32/module.h"

namespace qz::win32 {

std::u16string Utf8Message(const char* what) noexcept {
  try {
    if (!what) return u"";
    std::string_view s(what);
    int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(),
                                  static_cast<int>(s.size()), nullptr, 0);
    if (n > 0 || s.empty()) return Utf8ToU16(s);
    // Not UTF-8: a system message in the ANSI code page.
    n = ::MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::u16string out(static_cast<size_t>(n > 0 ? n : 0), u'\0');
    if (n > 0) {
      ::MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()),
                            reinterpret_cast<wchar_t*>(out.data()), n);
    }
    return out;
  } catch (...) {
    return {};
  }
}

HRESULT ReportError(HRESULT hr, const std::u16string& description) noexcept {
  if (SUCCEEDED(hr)) hr = E_FAIL;
  ComPtr<ICreateErrorInfo> create;
  if (FAILED(::CreateErrorInfo(create.Put()))) return hr;
  create->SetGUID(IID_IQZPOS);
  create->SetSource(const_cast<LPOLESTR>(Wide(kProgIdW)));
  create->SetDescription(const_cast<LPOLESTR>(Wide(description)));
  ComPtr<IErrorInfo> info;
  if (SUCCEEDED(create.As(info))) ::SetErrorInfo(0, info.Get());
  return hr;
}

HRESULT NotAvailable(const char16_t* method) noexcept {
  try {
    static constexpr std::u16string_view kTail = u" is not available in this build";
    std::u16string text(method ? method : u"");
    text.append(kTail.data(), kTail.size());
    return ReportError(E_NOTIMPL, text);
  } catch (...) {
    return E_NOTIMPL;
  }
}

}  // namespace qz::win32
