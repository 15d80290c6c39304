/*
 * Supplies the COM fixture and its helpers: the control DLL's path under Wine's Z: drive, a
 * regsvr32 run on that path, reads from HKEY_CLASSES_ROOT in a chosen registry view, and window
 * and message utilities for the test thread. EnsureRegistered runs from SetUpTestSuite before a
 * suite's tests. ComTest::SetUp then initialises OLE on the thread, and TearDown pumps leftover
 * messages before uninitialising it, so controls are made and released between the two.
 */
#include "tests/win/support/com_test.h"

#include <vector>

#include "win32/proc_address.h"
#include "win32/unique_any.h"

namespace qz::win32::test {

namespace {

// view is 0 or a KEY_WOW64_* flag, added to the query access; an empty key means the path could
// not be opened.
UniqueKey OpenClassesRoot(const std::wstring& path, REGSAM view) {
  UniqueKey key;
  if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_QUERY_VALUE | view, key.Put()) !=
      ERROR_SUCCESS) {
    return {};  // the call leaves no key on failure
  }
  return key;
}

}  // namespace

std::wstring BuildFilePath(const std::string& unix_path) {
  // The build folder is reached through drive Z:, Wine's view of the root.
  std::wstring path = L"Z:";
  // Each byte becomes one wide character, which keeps ASCII paths intact: "/tmp/a.dll" gives
  // "Z:\tmp\a.dll".
  for (char c : unix_path) path.push_back(c == '/' ? L'\\' : static_cast<wchar_t>(c));
  return path;
}

std::wstring ControlDllPath() { return BuildFilePath(QZ_CONTROL_DLL); }

long RunRegsvr32(const std::wstring& options) {
  wchar_t system[MAX_PATH] = {};
  ::GetSystemDirectoryW(system, MAX_PATH);
  std::wstring exe = std::wstring(system) + L"\\regsvr32.exe";
  // Both the program and the DLL path are quoted so spaces survive, giving "exe" options "dll".
  std::wstring cmd = L"\"" + exe + L"\" " + options + L" \"" + ControlDllPath() + L"\"";
  // CreateProcessW may write into its command-line buffer, so it gets a writable, null-terminated
  // copy rather than the string's own storage.
  std::vector<wchar_t> line(cmd.begin(), cmd.end());
  line.push_back(0);
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
    return -1;
  }
  // Both process and thread handles are closed when these owners leave scope.
  UniqueHandle process(pi.hProcess), thread(pi.hThread);
  ::WaitForSingleObject(process.Get(), INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process.Get(), &code);
  return static_cast<long>(code);
}

void EnsureRegistered() {
  static bool done = false;
  if (done) return;
  // ASSERT_EQ returns from the function on failure, so done stays false and the next suite tries
  // again.
  ASSERT_EQ(RunRegsvr32(L"/s"), 0)
      << "regsvr32 of " << U16ToUtf8(reinterpret_cast<const char16_t*>(ControlDllPath().c_str()));
  done = true;
}

std::optional<std::wstring> ClassesRootValue(const std::wstring& path, const wchar_t* name,
                                             REGSAM view) {
  UniqueKey key = OpenClassesRoot(path, view);
  if (!key) return std::nullopt;
  DWORD type = 0, size = 0;
  if (::RegQueryValueExW(key.Get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return std::nullopt;
  }
  // size is in bytes and may or may not count the terminator; one extra character leaves room for
  // one. A 10-byte value gives a 6-character buffer, later cut at its first null.
  std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
  if (::RegQueryValueExW(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(value.data()),
                         &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  value.resize(wcsnlen(value.c_str(), value.size()));
  return value;
}

bool ClassesRootKeyExists(const std::wstring& path, REGSAM view) {
  return static_cast<bool>(OpenClassesRoot(path, view));
}

std::wstring GuidString(REFGUID g) {
  // The registry form is 38 characters plus a null, which 64 holds.
  wchar_t buf[64] = {};
  ::StringFromGUID2(g, buf, 64);
  return buf;
}

void PumpMessages() {
  MSG msg;
  // Stops as soon as the queue is empty; it does not wait for new messages.
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

HRESULT ControlDllCanUnloadNow() {
  // Only finds a module that is already loaded; it neither loads it nor adds a reference.
  HMODULE dll = ::GetModuleHandleW(L"QZTALLIX.dll");
  if (!dll) return E_FAIL;
  using CanUnload = HRESULT(STDAPICALLTYPE*)();
  auto canUnload = ProcAddress<CanUnload>(dll, "DllCanUnloadNow");
  return canUnload ? canUnload() : E_FAIL;
}

namespace {

struct CountContext {
  const wchar_t* cls;
  int count;
};

// EnumThreadWindows callback: compares each window's class without regard to case and returns TRUE
// to keep enumerating.
BOOL CALLBACK CountWindow(HWND hwnd, LPARAM lp) {
  auto* ctx = reinterpret_cast<CountContext*>(lp);
  wchar_t name[128] = {};
  ::GetClassNameW(hwnd, name, 128);
  if (_wcsicmp(name, ctx->cls) == 0) ++ctx->count;
  return TRUE;
}

}  // namespace

int CountThreadWindows(const wchar_t* className) {
  CountContext ctx{className, 0};
  ::EnumThreadWindows(::GetCurrentThreadId(), &CountWindow, reinterpret_cast<LPARAM>(&ctx));
  return ctx.count;
}

void ComTest::SetUp() {
  HRESULT hr = ::OleInitialize(nullptr);
  ASSERT_TRUE(SUCCEEDED(hr));
  oleInitialized_ = true;
}

void ComTest::TearDown() {
  PumpMessages();
  // OleUninitialize is paired only with a successful OleInitialize, since a failed ASSERT in SetUp
  // returns before the flag is set.
  if (oleInitialized_) ::OleUninitialize();
}

ComPtr<IQZPOS> ComTest::CreateControl() {
  ComPtr<IQZPOS> control;
  HRESULT hr =
      ::CoCreateInstance(CLSID_QZPOS, nullptr, CLSCTX_INPROC_SERVER, IID_IQZPOS, control.PutVoid());
  // EXPECT rather than ASSERT, so a failure records the error and returns a null pointer to the
  // test.
  EXPECT_EQ(hr, S_OK);
  return control;
}

ComPtr<IQZPOS> ControlFromFactory(GetClassObjectFn getClassObject) {
  ComPtr<IClassFactory> factory;
  ComPtr<IQZPOS> pos;
  // Short-circuits at the first failure, so factory is used only once it was filled; any failure
  // yields null.
  if (!getClassObject ||
      FAILED(getClassObject(CLSID_QZPOS, IID_IClassFactory, factory.PutVoid())) ||
      FAILED(factory->CreateInstance(nullptr, IID_IQZPOS, pos.PutVoid()))) {
    return {};
  }
  return pos;
}

bool SameText(const std::wstring& a, const std::wstring& b) {
  return _wcsicmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace qz::win32::test
