// The sink through which the control hears of changes made to its OLE font
// object.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include <atomic>

#include "control/win32/module.h"
#include "control/win32/tqzpos.h"

namespace qz::win32 {

// Receives the change notifications of the control's OLE font object. The
// font holds this sink, so it refers to the control without a reference;
// the control detaches it before it goes.
class FontNotifySink final : public IPropertyNotifySink {
 public:
  explicit FontNotifySink(TQZPOS* owner) : owner_(owner) { ObjectCreated(); }
  ~FontNotifySink() { ObjectDestroyed(); }
  void Detach() { owner_ = nullptr; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IPropertyNotifySink) {
      *ppv = static_cast<IPropertyNotifySink*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG r = --refs_;
    if (r == 0) delete this;
    return r;
  }
  HRESULT STDMETHODCALLTYPE OnChanged(DISPID) override {
    if (owner_) owner_->FontChanged();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnRequestEdit(DISPID) override { return S_OK; }

 private:
  std::atomic<ULONG> refs_{1};
  TQZPOS* owner_;
};

}  // namespace qz::win32
