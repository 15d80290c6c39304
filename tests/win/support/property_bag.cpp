/*
 * Keeps a control's saved properties in a map of VARIANTs keyed by name, each one an owned copy
 * that is cleared when it is overwritten and when the bag is destroyed. Write and SetValue copy
 * values in, and Read copies them out, converted to the type the caller asks for. The object
 * starts with one reference, which Make passes to its ComPtr.
 */
#include "tests/win/support/property_bag.h"

namespace qz::win32::test {

ComPtr<MemoryPropertyBag> MemoryPropertyBag::Make() {
  // Attach takes over the count of 1 that refs_ starts with, so no second reference is added and
  // the bag is not leaked.
  return ComPtr<MemoryPropertyBag>::Attach(new MemoryPropertyBag());
}

MemoryPropertyBag::~MemoryPropertyBag() {
  for (auto& [name, v] : values_) ::VariantClear(&v);
}

// The new value is copied before any old one is cleared, so a name can be set again from its own
// stored VARIANT.
void MemoryPropertyBag::SetValue(const std::wstring& name, const VARIANT& v) {
  VARIANT copy;
  ::VariantInit(&copy);
  ::VariantCopy(&copy, const_cast<VARIANT*>(&v));
  auto it = values_.find(name);
  if (it != values_.end()) {
    ::VariantClear(&it->second);
    it->second = copy;
  } else {
    values_.emplace(name, copy);
  }
}

HRESULT MemoryPropertyBag::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IPropertyBag) {
    *ppv = static_cast<IPropertyBag*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG MemoryPropertyBag::Release() {
  // The new count is kept in a local because after delete this the member can no longer be read.
  ULONG r = --refs_;
  if (r == 0) delete this;
  return r;
}

HRESULT MemoryPropertyBag::Read(LPCOLESTR name, VARIANT* v, IErrorLog*) {
  if (!name || !v) return E_POINTER;
  auto it = values_.find(name);
  // A name that was never written gives E_INVALIDARG, and v is left as the caller passed it.
  if (it == values_.end()) return E_INVALIDARG;
  // The vt the caller passes in is the requested type. VT_EMPTY takes the stored type as it is;
  // any other type is converted, so a stored VT_I4 of 5 asked for as VT_BSTR comes back as "5".
  VARTYPE wanted = v->vt;
  ::VariantInit(v);
  HRESULT hr = ::VariantCopy(v, &it->second);
  if (SUCCEEDED(hr) && wanted != VT_EMPTY && v->vt != wanted) {
    hr = ::VariantChangeType(v, v, 0, wanted);
  }
  return hr;
}

HRESULT MemoryPropertyBag::Write(LPCOLESTR name, VARIANT* v) {
  if (!name || !v) return E_POINTER;
  SetValue(name, *v);
  return S_OK;
}

}  // namespace qz::win32::test
