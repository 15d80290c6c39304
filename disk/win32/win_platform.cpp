#include "disk/win32/win_platform.h"

#include <windows.h>

#include <cwchar>

#include "win32/proc_address.h"
#include "win32/text.h"

namespace qz::win32 {

namespace {

HANDLE ToHandle(OsHandle h) { return reinterpret_cast<HANDLE>(h); }

OsHandle FromHandle(HANDLE h) {
  return h == INVALID_HANDLE_VALUE || h == nullptr ? kInvalidHandle : reinterpret_cast<OsHandle>(h);
}

// A path for the wide calls; false for a text that cannot name a file (an
// embedded NUL would silently cut the name short).
bool PathOf(const std::string& text, std::wstring& out) {
  if (text.find('\0') != std::string::npos) return false;
  out = WidenUtf8(text);
  return out.size() > 0 || text.empty();
}

std::string FromFixed(const wchar_t* text, size_t capacity) {
  return NarrowUtf8(std::wstring_view(text, ::wcsnlen(text, capacity)));
}

void FillVersion(const OSVERSIONINFOW& v, OsVersionInfo& out) {
  out.MajorVersion = v.dwMajorVersion;
  out.MinorVersion = v.dwMinorVersion;
  out.BuildNumber = v.dwBuildNumber;
  out.PlatformId = v.dwPlatformId;
  out.CSDVersion = FromFixed(v.szCSDVersion, sizeof v.szCSDVersion / sizeof(wchar_t));
}

}  // namespace

bool WinDiskPlatform::Fail() { return Fail(::GetLastError()); }

bool WinDiskPlatform::Fail(uint32_t error) {
  lastError_ = error;
  return false;
}

OsHandle WinDiskPlatform::Open(const std::string& path, uint32_t access, uint32_t share,
                               uint32_t disposition, uint32_t flags) {
  std::wstring wide;
  if (!PathOf(path, wide)) {
    Fail(ERROR_INVALID_NAME);
    return kInvalidHandle;
  }
  HANDLE h = ::CreateFileW(wide.c_str(), access, share, nullptr, disposition, flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    Fail();
    return kInvalidHandle;
  }
  return FromHandle(h);
}

void WinDiskPlatform::Close(OsHandle h) {
  // -1 is also the current process's pseudo handle: never hand it on.
  if (h == kInvalidHandle) return;
  if (!::CloseHandle(ToHandle(h))) Fail();
}

bool WinDiskPlatform::Seek(OsHandle h, uint64_t offset) {
  if (h == kInvalidHandle) return Fail(ERROR_INVALID_HANDLE);
  if (offset > static_cast<uint64_t>(INT64_MAX)) return Fail(ERROR_NEGATIVE_SEEK);
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(offset);
  return ::SetFilePointerEx(ToHandle(h), to, nullptr, FILE_BEGIN) ? true : Fail();
}

bool WinDiskPlatform::Read(OsHandle h, void* buf, uint32_t size, uint32_t& done) {
  done = 0;
  if (h == kInvalidHandle) return Fail(ERROR_INVALID_HANDLE);
  if (buf == nullptr && size > 0) return Fail(ERROR_INVALID_PARAMETER);
  DWORD n = 0;
  BOOL ok = ::ReadFile(ToHandle(h), buf, size, &n, nullptr);
  done = n <= size ? n : size;
  return ok ? true : Fail();
}

bool WinDiskPlatform::Write(OsHandle h, const void* buf, uint32_t size, uint32_t& done) {
  done = 0;
  if (h == kInvalidHandle) return Fail(ERROR_INVALID_HANDLE);
  if (buf == nullptr && size > 0) return Fail(ERROR_INVALID_PARAMETER);
  DWORD n = 0;
  BOOL ok = ::WriteFile(ToHandle(h), buf, size, &n, nullptr);
  done = n <= size ? n : size;
  return ok ? true : Fail();
}

bool WinDiskPlatform::IoControl(OsHandle h, uint32_t code, const void* in, uint32_t inSize,
                                void* out, uint32_t outSize, uint32_t& returned) {
  returned = 0;
  if (h == kInvalidHandle) return Fail(ERROR_INVALID_HANDLE);
  if ((in == nullptr && inSize > 0) || (out == nullptr && outSize > 0))
    return Fail(ERROR_INVALID_PARAMETER);
  DWORD n = 0;
  BOOL ok = ::DeviceIoControl(ToHandle(h), code, const_cast<void*>(in), inSize, out, outSize, &n,
                              nullptr);
  returned = n <= outSize ? n : outSize;
  return ok ? true : Fail();
}

bool QueryRtlVersion(OsVersionInfo& out) {
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr) return false;
  const auto rtlGetVersion = ProcAddress<RtlGetVersionFn>(ntdll, "RtlGetVersion");
  if (rtlGetVersion == nullptr) return false;
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  if (rtlGetVersion(&v) != 0) return false;  // an NTSTATUS; 0 is success
  FillVersion(v, out);
  return true;
}

bool QueryVersionEx(OsVersionInfo& out) {
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  if (!::GetVersionExW(&v)) return false;
  FillVersion(v, out);
  return true;
}

bool WinDiskPlatform::OsVersion(OsVersionInfo& out) {
  if (QueryRtlVersion(out) || QueryVersionEx(out)) return true;
  return Fail();
}

uint32_t WinDiskPlatform::DriveTypeOf(const std::string& root) {
  std::wstring wide;
  if (!PathOf(root, wide)) return DRIVE_NO_ROOT_DIR;
  return ::GetDriveTypeW(wide.c_str());
}

bool WinDiskPlatform::VolumeInformation(const std::string& root, VolumeInfo& out) {
  std::wstring wide;
  if (!PathOf(root, wide)) return Fail(ERROR_INVALID_NAME);
  wchar_t label[MAX_PATH + 1] = {};
  wchar_t fileSystem[MAX_PATH + 1] = {};
  DWORD serial = 0, maxComponent = 0, fsFlags = 0;
  if (!::GetVolumeInformationW(wide.c_str(), label, MAX_PATH + 1, &serial, &maxComponent, &fsFlags,
                               fileSystem, MAX_PATH + 1))
    return Fail();
  out.Label = FromFixed(label, MAX_PATH + 1);
  out.FileSystem = FromFixed(fileSystem, MAX_PATH + 1);
  out.Serial = serial;
  return true;
}

bool WinDiskPlatform::FreeSpace(const std::string& root, FreeSpaceInfo& out) {
  std::wstring wide;
  if (!PathOf(root, wide)) return Fail(ERROR_INVALID_NAME);
  DWORD spc = 0, bps = 0, freeClusters = 0, totalClusters = 0;
  if (!::GetDiskFreeSpaceW(wide.c_str(), &spc, &bps, &freeClusters, &totalClusters)) return Fail();
  out.SectorsPerCluster = spc;
  out.BytesPerSector = bps;
  out.FreeClusters = freeClusters;
  out.TotalClusters = totalClusters;
  return true;
}

uint32_t WinDiskPlatform::SetErrorMode(uint32_t mode) { return ::SetErrorMode(mode); }

bool WinDiskPlatform::DeletePath(const std::string& path) {
  if (path.find('\0') != std::string::npos) {
    lastError_ = ERROR_INVALID_NAME;
    return false;
  }
  if (::DeleteFileW(WidenUtf8(path).c_str())) return true;
  lastError_ = ::GetLastError();
  return false;
}

std::string WinDiskPlatform::DecimalSeparator() {
  wchar_t sep[8] = {};
  int n = ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, sep, 8);
  if (n <= 1) return ".";
  return NarrowUtf8(std::wstring_view(sep, static_cast<size_t>(n - 1)));
}

uint32_t WinDiskPlatform::BufferAddress(void* buf) {
#if defined(_WIN64)
  return 0;  // a 64-bit address does not fit a Windows 9x driver packet
#else
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(buf));
#endif
}

}  // namespace qz::win32
