#include "control/win32/class_factory.h"

#include "control/win32/module.h"
#include "control/win32/tqzpos.h"

namespace qz::win32 {

QZPOSFactory& QZPOSFactory::Instance() {
  static QZPOSFactory factory;
  return factory;
}

HRESULT QZPOSFactory::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IClassFactory) {
    *ppv = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG QZPOSFactory::AddRef() {
  qz::win32::LockServer(true);
  return 2;
}

ULONG QZPOSFactory::Release() {
  qz::win32::LockServer(false);
  return 1;
}

HRESULT QZPOSFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  return TQZPOS::CreateInstance(riid, ppv);
}

HRESULT QZPOSFactory::LockServer(BOOL lock) {
  qz::win32::LockServer(lock != FALSE);
  return S_OK;
}

}  // namespace qz::win32
