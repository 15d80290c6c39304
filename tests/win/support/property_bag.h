// An in-memory property bag, as a container that stores a control's
// properties by name would hand it over.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include <atomic>
#include <map>
#include <string>

#include "win32/com_util.h"

namespace qz::win32::test {

class MemoryPropertyBag final : public IPropertyBag {
 public:
  static ComPtr<MemoryPropertyBag> Make();
  ~MemoryPropertyBag();

  // Values by name, as written by the control or put there by a test.
  void SetValue(const std::wstring& name, const VARIANT& v);
  bool Has(const std::wstring& name) const { return values_.count(name) != 0; }
  size_t Size() const { return values_.size(); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE Read(LPCOLESTR name, VARIANT* v, IErrorLog* log) override;
  HRESULT STDMETHODCALLTYPE Write(LPCOLESTR name, VARIANT* v) override;

 private:
  MemoryPropertyBag() = default;
  std::atomic<ULONG> refs_{1};
  std::map<std::wstring, VARIANT> values_;
};

}  // namespace qz::win32::test
