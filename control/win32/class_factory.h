// The class factory of QZPOS: one per process, made when the DLL loads;
// every creation request gets a new control.
#pragma once

#include <windows.h>
#include <unknwn.h>

namespace qz::win32 {

class QZPOSFactory final : public IClassFactory {
 public:
  // The one factory of the process.
  static QZPOSFactory& Instance();

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  // The factory is not freed: its references only keep the server loaded.
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;
};

}  // namespace qz::win32
