// Helpers of the Windows suites that use the control through COM: the
// built DLL's path, registration through regsvr32, registry reads, OLE on
// the test thread and a message pump.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "QZTALLIX_h.h"
#include "win32/com_util.h"
#include "control/typelib/qz_ids.h"

namespace qz::win32::test {

// The path, as Windows programs under Wine see it, of a file in the build.
std::wstring BuildFilePath(const std::string& unix_path);

// The Windows path of the QZTALLIX.dll of this build.
std::wstring ControlDllPath();

// Runs regsvr32 with the given arguments (and the DLL's path after them);
// answers its exit code, or -1 when it could not be run.
long RunRegsvr32(const std::wstring& options);

// Registers the DLL once per test program (regsvr32 /s).
void EnsureRegistered();

// The default (name empty) or named REG_SZ value of HKEY_CLASSES_ROOT\path,
// in this program's registry view or the one a KEY_WOW64_* flag names.
std::optional<std::wstring> ClassesRootValue(const std::wstring& path,
                                             const wchar_t* name = nullptr, REGSAM view = 0);
bool ClassesRootKeyExists(const std::wstring& path, REGSAM view = 0);

// A GUID in registry form.
std::wstring GuidString(REFGUID g);

// A DLL's DllGetClassObject.
using GetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
// A new control from a DLL's class factory, loaded directly rather than
// through the registry; null when it cannot be made.
ComPtr<IQZPOS> ControlFromFactory(GetClassObjectFn getClassObject);

// Dispatches the thread's waiting messages.
void PumpMessages();

// DllCanUnloadNow of the loaded QZTALLIX.dll: S_OK when nothing is left of
// it, S_FALSE while an object or lock is; E_FAIL when it is not loaded.
HRESULT ControlDllCanUnloadNow();

// The windows of one class that belong to this thread.
int CountThreadWindows(const wchar_t* className);

// A test with OLE initialised on its thread and the control registered.
class ComTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureRegistered(); }
  void SetUp() override;
  void TearDown() override;

  // A new control, by its class identifier.
  ComPtr<IQZPOS> CreateControl();

 private:
  bool oleInitialized_ = false;
};

// Case-insensitive comparison of two paths or identifiers.
bool SameText(const std::wstring& a, const std::wstring& b);

}  // namespace qz::win32::test
