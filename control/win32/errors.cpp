#include "control/win32/errors.h"

#include <oleauto.h>

#include "win32/com_util.h"
#include "control/win32/module.h"
#include "win32/text.h"

namespace qz::win32 {

std::u16string Utf8Message(const char* what) noexcept {
  try {
    if (!what || !*what) return u"";
    const std::string_view s(what);
    std::u16string text = ToUtf16(CP_UTF8, s, MB_ERR_INVALID_CHARS);
    // Not UTF-8: a system message in the ANSI code page.
    if (text.empty()) text = ToUtf16(CP_ACP, s);
    return text;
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

}  // namespace qz::win32
