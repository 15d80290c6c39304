#include "control/win32/registration.h"

#include <oleauto.h>

#include <string>

#include "win32/com_util.h"
#include "control/win32/module.h"
#include "control/win32/tqzpos.h"
#include "win32/unique_any.h"

namespace qz::win32 {

namespace {

std::wstring GuidText(REFGUID g) {
  wchar_t buf[64] = {};
  ::StringFromGUID2(g, buf, 64);
  return buf;
}

std::wstring Wstr(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }

// Creates HKEY_CLASSES_ROOT\path and sets its default value (when given)
// and one named value (when given).
LSTATUS SetKey(const std::wstring& path, const std::wstring* value, const wchar_t* name = nullptr,
               const std::wstring* named = nullptr) {
  UniqueKey key;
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
    st = ::RegSetValueExW(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(named->c_str()),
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
  const std::wstring version =
      std::to_wstring(QZ_TYPELIB_MAJOR) + L"." + std::to_wstring(QZ_TYPELIB_MINOR);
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

// The other bitness's registry view. On 64-bit Windows the two views keep
// CLSID and Interface apart and share the ProgIDs and TypeLib; a 32-bit
// system has one view, which either flag opens.
REGSAM OtherView() { return sizeof(void*) == 8 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY; }

bool KeyExists(const std::wstring& path, REGSAM view = 0) {
  UniqueKey key;
  return ::RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_QUERY_VALUE | view, key.Put()) ==
         ERROR_SUCCESS;
}

// The number of subkeys of HKEY_CLASSES_ROOT\path; 0 when it cannot be read.
DWORD SubkeyCount(const std::wstring& path) {
  UniqueKey key;
  DWORD count = 0;
  if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_QUERY_VALUE, key.Put()) !=
          ERROR_SUCCESS ||
      ::RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
    return 0;
  }
  return count;
}

// Removes HKEY_CLASSES_ROOT\path with everything under it, in one view.
void DeleteTree(const std::wstring& path, REGSAM view = 0) {
  {
    UniqueKey key;
    if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0,
                        DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | KEY_SET_VALUE | view,
                        key.Put()) != ERROR_SUCCESS) {
      return;
    }
    ::RegDeleteTreeW(key.Get(), nullptr);
  }
  ::RegDeleteKeyExW(HKEY_CLASSES_ROOT, path.c_str(), view, 0);
}

// True when HKEY_CLASSES_ROOT\path's default value, in one view, is this
// text (case aside).
bool DefaultValueIs(const std::wstring& path, const std::wstring& text, REGSAM view = 0) {
  UniqueKey key;
  if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_QUERY_VALUE | view, key.Put()) !=
      ERROR_SUCCESS) {
    return false;
  }
  wchar_t value[64] = {};
  DWORD size = sizeof(value) - sizeof(wchar_t), type = 0;
  return ::RegQueryValueExW(key.Get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value),
                            &size) == ERROR_SUCCESS &&
         type == REG_SZ && _wcsicmp(value, text.c_str()) == 0;
}

// True when the class's in-process server is registered in the other
// bitness's view.
bool ClassInOtherView() {
  return KeyExists(L"CLSID\\" + GuidText(CLSID_QZPOS) + L"\\InprocServer32", OtherView());
}

// Removes the ProgID's keys in one view when they name this class, or name
// no class at all.
void DeleteProgId(REGSAM view) {
  const std::wstring progId = Wstr(kProgIdW);
  if (!KeyExists(progId + L"\\CLSID", view) ||
      DefaultValueIs(progId + L"\\CLSID", GuidText(CLSID_QZPOS), view)) {
    DeleteTree(progId, view);
  }
}

// Removes this view's class keys. The ProgID, which 64-bit Windows shares
// between the views, goes only when the other bitness has no registration
// left; then it goes in both views (Wine keeps one in each).
void DeleteClassKeys() {
  DeleteTree(L"CLSID\\" + GuidText(CLSID_QZPOS));
  if (ClassInOtherView()) return;
  DeleteProgId(0);
  DeleteProgId(OtherView());
}

// TypeLib\{libid}\major.minor
std::wstring TypeLibVersionKey() {
  return L"TypeLib\\" + GuidText(LIBID_QZTALLIX) + L"\\" + std::to_wstring(QZ_TYPELIB_MAJOR) +
         L"." + std::to_wstring(QZ_TYPELIB_MINOR);
}

// True when the library's version key still holds a platform entry
// (locale\platform) of any locale.
bool TypeLibPlatformLeft() {
  const std::wstring version = TypeLibVersionKey();
  UniqueKey key;
  if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, version.c_str(), 0, KEY_ENUMERATE_SUB_KEYS, key.Put()) !=
      ERROR_SUCCESS) {
    return false;
  }
  for (DWORD i = 0;; ++i) {
    wchar_t name[256] = {};
    DWORD length = 256;
    if (::RegEnumKeyExW(key.Get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      return false;
    }
    if (_wcsicmp(name, L"FLAGS") == 0 || _wcsicmp(name, L"HELPDIR") == 0) continue;
    if (SubkeyCount(version + L"\\" + name) > 0) return true;
  }
}

// Removes this platform's type-library entry and this view's interface
// keys of the library. The TypeLib key is shared by both bitnesses: its
// version key goes only when no platform entry is left, and then the
// interface keys that RegisterTypeLib wrote into the other view go too.
HRESULT DeleteTypeLibKeys() {
  const std::wstring version = TypeLibVersionKey();
  const std::wstring locale = version + L"\\0";
  const std::wstring platform = locale + (LibrarySysKind() == SYS_WIN64 ? L"\\win64" : L"\\win32");
  // A library that is not registered for this platform is no failure of
  // unregistering.
  if (!KeyExists(platform)) return S_OK;

  ComPtr<ITypeLib> lib;
  if (FAILED(::LoadTypeLibEx(ModulePath().c_str(), REGKIND_NONE, lib.Put()))) {
    return SELFREG_E_TYPELIB;
  }
  DeleteTree(platform);
  if (SubkeyCount(locale) == 0) DeleteTree(locale);
  const bool platformLeft = TypeLibPlatformLeft();
  if (!platformLeft) {
    DeleteTree(version);
    const std::wstring library = L"TypeLib\\" + GuidText(LIBID_QZTALLIX);
    if (SubkeyCount(library) == 0) DeleteTree(library);
  }

  // The library's interfaces, where their keys name this library.
  const std::wstring libid = GuidText(LIBID_QZTALLIX);
  for (UINT i = 0, n = lib->GetTypeInfoCount(); i < n; ++i) {
    TYPEKIND kind{};
    ComPtr<ITypeInfo> info;
    if (FAILED(lib->GetTypeInfoType(i, &kind)) ||
        (kind != TKIND_INTERFACE && kind != TKIND_DISPATCH) ||
        FAILED(lib->GetTypeInfo(i, info.Put()))) {
      continue;
    }
    TYPEATTR* attr = nullptr;
    if (FAILED(info->GetTypeAttr(&attr))) continue;
    const std::wstring key = L"Interface\\" + GuidText(attr->guid);
    info->ReleaseTypeAttr(attr);
    for (REGSAM view : {REGSAM{0}, OtherView()}) {
      if (view != 0 && platformLeft) break;
      if (DefaultValueIs(key + L"\\TypeLib", libid, view)) DeleteTree(key, view);
    }
  }
  return S_OK;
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
    DeleteTypeLibKeys();
    return SELFREG_E_CLASS;
  }
  return S_OK;
}

HRESULT UnregisterServer() {
  DeleteClassKeys();
  return DeleteTypeLibKeys();
}

}  // namespace qz::win32
