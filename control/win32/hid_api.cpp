// hid.dll and setupapi.dll, bound at run time from the system folder.
#include <windows.h>

#include <setupapi.h>

#include <hidsdi.h>

#include <cstddef>
#include <string>
#include <vector>

#include "control/win32/hid_win32.h"
#include "win32/proc_address.h"

namespace qz::win32 {
namespace {

// Looks up name in module as type F and stores it in fn; true only when the entry point was found,
// so a chain of these joined by && stops at the first one missing.
template <class F>
bool Bind(HMODULE module, const char* name, F& fn) {
  fn = ProcAddress<F>(module, name);
  return fn != nullptr;
}

// Builds the library's full path from the system folder; null when the folder cannot be read or
// its length n reaches MAX_PATH, which means the buffer was too small.
HMODULE LoadSystemLibrary(const wchar_t* name) {
  wchar_t dir[MAX_PATH];
  UINT n = ::GetSystemDirectoryW(dir, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  std::wstring path(dir, n);
  path += L'\\';
  path += name;
  // A full path, so the search order is never consulted for this library;
  // the altered search path resolves its own imports from its folder too.
  return ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// Destroys a device-information set through setupapi.dll's entry point,
// bound at run time.
struct DestroyInfoList {
  // Null in a default-made deleter, and then the set is left as it is.
  BOOL(WINAPI* destroy)(HANDLE) = nullptr;
  void operator()(HANDLE set) const noexcept {
    if (destroy) destroy(set);
  }
};
using UniqueInfoSet = UniqueAny<HANDLE, DestroyInfoList, -1>;

}  // namespace

// Loads both libraries and binds each entry point; a missing library or entry point gives null.
// hid_guid is filled once here and used by every later enumeration and device-change filter.
std::shared_ptr<HidApi> HidApi::Load() {
  std::shared_ptr<HidApi> api(new HidApi());
  api->hid_.Reset(LoadSystemLibrary(L"hid.dll"));
  api->setupapi_.Reset(LoadSystemLibrary(L"setupapi.dll"));
  if (!api->hid_ || !api->setupapi_) return nullptr;
  bool ok = Bind(api->hid_.Get(), "HidD_GetHidGuid", api->GetHidGuid) &&
            Bind(api->hid_.Get(), "HidD_GetAttributes", api->GetAttributes) &&
            Bind(api->hid_.Get(), "HidD_GetProductString", api->GetProductString) &&
            Bind(api->hid_.Get(), "HidD_SetFeature", api->SetFeature) &&
            Bind(api->hid_.Get(), "HidD_GetFeature", api->GetFeature) &&
            Bind(api->hid_.Get(), "HidD_GetPreparsedData", api->GetPreparsedData) &&
            Bind(api->hid_.Get(), "HidD_FreePreparsedData", api->FreePreparsedData) &&
            Bind(api->hid_.Get(), "HidP_GetCaps", api->GetCaps) &&
            Bind(api->setupapi_.Get(), "SetupDiGetClassDevsW", api->GetClassDevs) &&
            Bind(api->setupapi_.Get(), "SetupDiEnumDeviceInterfaces", api->EnumDeviceInterfaces) &&
            Bind(api->setupapi_.Get(), "SetupDiGetDeviceInterfaceDetailW",
                 api->GetDeviceInterfaceDetail) &&
            Bind(api->setupapi_.Get(), "SetupDiDestroyDeviceInfoList", api->DestroyDeviceInfoList);
  if (!ok) return nullptr;
  api->GetHidGuid(&api->hid_guid);
  return api;
}

HidApi::~HidApi() = default;

// Returns at most max_members paths of present HID interfaces; an interface whose detail cannot be
// read is skipped but still uses up one index.
std::vector<std::wstring> HidApi::InterfacePaths(int max_members) {
  std::vector<std::wstring> paths;
  // A failure gives INVALID_HANDLE_VALUE; a null is taken as one too.
  HANDLE found = GetClassDevs(&hid_guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  UniqueInfoSet set(found ? found : INVALID_HANDLE_VALUE, DestroyInfoList{DestroyDeviceInfoList});
  // An invalid set leaves the list empty.
  if (!set) return paths;
  // Ends at the first index that EnumDeviceInterfaces refuses, which includes the end of the list.
  for (DWORD index = 0; static_cast<int>(index) < max_members; ++index) {
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof(data);
    if (!EnumDeviceInterfaces(set.Get(), nullptr, &hid_guid, index, &data)) break;

    DWORD needed = 0;
    // With no buffer, this call only reports the size; it fails by design, so only needed is used.
    GetDeviceInterfaceDetail(set.Get(), &data, nullptr, 0, &needed, nullptr);
    constexpr DWORD kPathOffset = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath);
    // A size that does not reach past DevicePath holds no path, and sizes over 64 KiB are refused,
    // which bounds the allocation.
    if (needed <= kPathOffset || needed > 64 * 1024) continue;
    // Room for the reported size and a terminator, aligned for the record.
    std::vector<uint64_t> buffer(needed / sizeof(uint64_t) + 2, 0);
    // For needed = 200 the buffer is 200/8+2 = 27 words, 216 bytes: 16 bytes beyond needed, and
    // 8-byte aligned through uint64_t.
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
    // cbSize is the fixed size of the record, not needed.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (!GetDeviceInterfaceDetail(set.Get(), &data, detail, needed, nullptr, nullptr)) continue;
    // The scan stays within the bytes reported, so a missing terminator cannot lead past them:
    // needed = 200 with an offset of 4 allows (200-4)/2 = 98 characters.
    const std::size_t max_chars = (needed - kPathOffset) / sizeof(wchar_t);
    std::size_t len = 0;
    while (len < max_chars && detail->DevicePath[len] != L'\0') ++len;
    if (len > 0) paths.emplace_back(detail->DevicePath, len);
  }
  return paths;
}

// On failure vendor_id and product_id keep their values.
bool HidApi::Attributes(HANDLE device, uint16_t& vendor_id, uint16_t& product_id) {
  HIDD_ATTRIBUTES attributes{};
  attributes.Size = sizeof(attributes);
  if (!GetAttributes(device, &attributes)) return false;
  vendor_id = attributes.VendorID;
  product_id = attributes.ProductID;
  return true;
}

}  // namespace qz::win32
