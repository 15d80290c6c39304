#include "control/win32/registration.h"

#include <oleauto.h>

#include <string>

#include "control/win32/com_util.h"
#include "control/win32/module.h"
#include "control/win32/tqzpos.h"

namespace qz::win32 {

namespace {

// Owns an open registry key.
class RegKey {
 public:
  RegKey() = default;
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;
  ~RegKey() {
    if (h_) ::RegCloseKey(h_);
  }
  HKEY* Put() { return &h_; }
  HKEY Get() const { return h_; }

 private:
  HKEY h_ = nullptr;
};

std::wstring GuidText(REFGUID g) {
  wchar_t buf[64] = {};
  ::StringFromGUID2(g, buf, 64);
  return buf;
}

std::wstring Wstr(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }

// Creates HKEY_CLASSES_ROOT\path and sets its default value (when given)
// and one named value (when given).
LSTATUS SetKey(const std::wstring& path, const std::wstring* value,
               const wchar_t* name = nullptr, const std::wstring* named = nullptr) {
  RegKey key;
  LSTATUS st = ::RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                 nullptr, key.Put(), nullptr);
  if (st != ERROR_SUCCESS) return st;
  if (value) {
    st = ::RegSetValueExW(key.Get(), nullptr, 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(value->c_str()),
                          static_cast<DWORD>((value->size() + 1) * sizeof(wchar_t)));
    if (st != ERROR_SUCCESS) return st;
  }
  if (name && named) {
    st = ::RegSetValueExW(key.Get(), name, 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(named->c_str()),
                          static_cast<DWORD>((named->size() + 1) * sizeof(wchar_t)));
  }
  return st;
}

// The class keys, in the order they are written.
LSTATUS WriteClassKeys(const std::wstring& dll) {
  const std::wstring clsid = GuidText(CLSID_QZPOS);
  const std::wstring base = L"CLSID\\" + clsid;
  const std::wstring desc = Wstr(kClassDescription);
  const std::wstring progId = Wstr(kProgIdW);
  const std::wstring apartment = L"Apartment";
  const std::wstring version = std::to_wstring(QZ_TYPELIB_MAJOR) + L"." +
                               std::to_wstring(QZ_TYPELIB_MINOR);
  const std::wstring libid = GuidText(LIBID_QZTALLIX);
  const std::wstring empty;
  const std::wstring zero = L"0";
  const std::wstring misc = std::to_wstring(kMiscStatus);
  const std::wstring bitmap = dll + L",1";
  const std::wstring verb = L"Properties,0,2";

  LSTATUS st;
  if ((st = SetKey(base, &desc)) != ERROR_SUCCESS) return st;
  if ((st = SetKey(base + L"\\InprocServer32", &dll, L"ThreadingModel", &apartment)) !=
      ERROR_SUCCESS) {
    return st;
  }
  if ((st = SetKey(base + L"\\ProgID", &progId)) != ERROR_SUCCESS) return st;
  if ((st = SetKey(progId, &desc)) != ERROR_SUCCESS) return st;
  if ((st = SetKey(progId + L"\\CLSID", &clsid)) != ERROR_SUCCESS) return st;
  if ((st = SetKey(base + L"\\Version", &version)) != ERROR_SUCCESS) return st;
  if ((st = SetKey(base + L"\\TypeLib", &libid)) != ERROR_SUCCESS) return st;
  if ((st = SetKey(base + L"\\Control", &empty)) != ERROR_SUCCESS) return st;
  if ((st = SetKey(base + L"\\MiscStatus", &zero)) != ERROR_SUCCESS) return st;
  if ((st = SetKey(base + L"\\MiscStatus\\1", &misc)) != ERROR_SUCCESS) return st;
  if ((st = SetKey(base + L"\\ToolboxBitmap32", &bitmap)) != ERROR_SUCCESS) return st;
  if ((st = SetKey(base + L"\\Verb\\0", &verb)) != ERROR_SUCCESS) return st;
  return ERROR_SUCCESS;
}

// Removes the ProgID's keys when they name this class.
void DeleteProgId() {
  const std::wstring progId = Wstr(kProgIdW);
  RegKey key;
  if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, (progId + L"\\CLSID").c_str(), 0, KEY_QUERY_VALUE,
                      key.Put()) != ERROR_SUCCESS) {
    ::RegDeleteTreeW(HKEY_CLASSES_ROOT, progId.c_str());  // a ProgID key without its class
    return;
  }
  wchar_t value[64] = {};
  DWORD size = sizeof(value) - sizeof(wchar_t), type = 0;
  bool ours = ::RegQueryValueExW(key.Get(), nullptr, nullptr, &type,
                                 reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS &&
              type == REG_SZ && _wcsicmp(value, GuidText(CLSID_QZPOS).c_str()) == 0;
  if (ours) ::RegDeleteTreeW(HKEY_CLASSES_ROOT, progId.c_str());
}

void DeleteClassKeys() {
  ::RegDeleteTreeW(HKEY_CLASSES_ROOT, (L"CLSID\\" + GuidText(CLSID_QZPOS)).c_str());
  DeleteProgId();
}

}  // namespace

SYSKIND LibrarySysKind() { return sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32; }

HRESULT RegisterServer() {
  const std::wstring dll = ModulePath();
  if (dll.empty()) return SELFREG_E_CLASS;

  // The type library first, then the class. It is registered under the
  // DLL's own path, with the DLL's folder as its help folder.
  ComPtr<ITypeLib> lib;
  HRESULT hr = ::LoadTypeLibEx(dll.c_str(), REGKIND_NONE, lib.Put());
  if (FAILED(hr)) return SELFREG_E_TYPELIB;
  std::wstring folder = dll.substr(0, dll.find_last_of(L"\\/"));
  std::wstring path = dll;
  hr = ::RegisterTypeLib(lib.Get(), path.data(), folder.data());
  if (FAILED(hr)) return SELFREG_E_TYPELIB;

  LSTATUS st = WriteClassKeys(dll);
  if (st != ERROR_SUCCESS) {
    DeleteClassKeys();
    ::UnRegisterTypeLib(LIBID_QZTALLIX, QZ_TYPELIB_MAJOR, QZ_TYPELIB_MINOR, LANG_NEUTRAL,
                        LibrarySysKind());
    return SELFREG_E_CLASS;
  }
  return S_OK;
}

HRESULT UnregisterServer() {
  DeleteClassKeys();
  // A library that is not registered (for this platform) is no failure of
  // unregistering.
  const std::wstring platformKey = L"TypeLib\\" + GuidText(LIBID_QZTALLIX) + L"\\" +
                                   std::to_wstring(QZ_TYPELIB_MAJOR) + L"." +
                                   std::to_wstring(QZ_TYPELIB_MINOR) + L"\\0\\" +
                                   (LibrarySysKind() == SYS_WIN64 ? L"win64" : L"win32");
  {
    RegKey key;
    if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, platformKey.c_str(), 0, KEY_QUERY_VALUE, key.Put()) !=
        ERROR_SUCCESS) {
      return S_OK;
    }
  }
  HRESULT hr = ::UnRegisterTypeLib(LIBID_QZTALLIX, QZ_TYPELIB_MAJOR, QZ_TYPELIB_MINOR,
                                   LANG_NEUTRAL, LibrarySysKind());
  return FAILED(hr) ? SELFREG_E_TYPELIB : S_OK;
}

}  // namespace qz::win32
