// Self-registration of the server under HKEY_CLASSES_ROOT: the type
// library first, then the class, its ProgID and its control entries.
#pragma once

#include <windows.h>
#include <oaidl.h>

namespace qz::win32 {

HRESULT RegisterServer();
// Removes what RegisterServer wrote.
HRESULT UnregisterServer();

// The platform the type library is registered for in this build.
SYSKIND LibrarySysKind();

}  // namespace qz::win32
