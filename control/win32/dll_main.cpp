// The entry points of QZTALLIX.dll.
#include <windows.h>
#include <objbase.h>

#include "control/win32/class_factory.h"
#include "control/win32/module.h"
#include "control/win32/registration.h"
#include "control/win32/window_util.h"

using namespace qz::win32;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    SetModuleInstance(instance);
    ::DisableThreadLibraryCalls(instance);
  } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
    // Unloaded by FreeLibrary (not at process exit): the window classes go
    // with the code of their window procedures.
    UnregisterWindowClasses();
  }
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (clsid != CLSID_QZPOS) return CLASS_E_CLASSNOTAVAILABLE;
  return QZPOSFactory::Instance().QueryInterface(riid, ppv);
}

STDAPI DllCanUnloadNow() { return CanUnload() ? S_OK : S_FALSE; }

STDAPI DllRegisterServer() { return RegisterServer(); }

STDAPI DllUnregisterServer() { return UnregisterServer(); }
