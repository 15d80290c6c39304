#include "sample/binding/binding.h"

#include <cstdio>

#include "control/typelib/qz_ids.h"
#include "sample/binding/guid_text.h"

namespace qz::orvalin {

std::u16string SystemText(HRESULT hr) {
  wchar_t* buffer = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::u16string text;
  if (n && buffer) text.assign(reinterpret_cast<const char16_t*>(buffer), n);
  if (buffer) ::LocalFree(buffer);
  while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' '))
    text.pop_back();
  return text;
}

void ThrowCallFailure(HRESULT hr) {
  win32::ComPtr<IErrorInfo> info;
  if (::GetErrorInfo(0, info.Put()) == S_OK && info) {
    win32::Bstr description;
    if (SUCCEEDED(info->GetDescription(description.Put())) && description.Length() > 0)
      throw HostError(description.Text());
  }
  std::u16string text = SystemText(hr);
  if (text.empty()) {
    char code[32];
    std::snprintf(code, sizeof(code), "OLE error %08lX", static_cast<unsigned long>(hr));
    for (const char* c = code; *c; ++c) text.push_back(static_cast<char16_t>(*c));
  }
  throw HostError(std::move(text));
}

Outcome Binding::Call(const CallInfo& call, std::span<const Value> args) {
  return call.invoke(Interface(), args);
}

IQZPOS_v1* Binding::Interface() {
  if (!pos_) {
    if (!control_) throw HostError(u"No control");
    static constexpr IID kIid = GuidFromText(QZ_GUID_TEXT(QZ_IID_IQZPOS));
    const HRESULT hr = control_->QueryInterface(kIid, reinterpret_cast<void**>(&pos_));
    if (FAILED(hr) || !pos_) {
      pos_ = nullptr;
      ThrowCallFailure(FAILED(hr) ? hr : E_NOINTERFACE);
    }
  }
  return pos_;
}

void Binding::Release() {
  if (IQZPOS_v1* pos = std::exchange(pos_, nullptr)) pos->lpVtbl->Release(pos);
  control_ = nullptr;
}

}  // namespace qz::orvalin
