#include "disk/win32/win_savefiles.h"

#include <windows.h>

#include "win32/text.h"
#include "win32/unique_any.h"

namespace qz::win32 {

namespace {

class WinSaveFile : public SaveFile {
 public:
  explicit WinSaveFile(UniqueFile file) : file_(std::move(file)) {}
  bool Write(std::span<const uint8_t> bytes, uint32_t& written) override {
    written = 0;
    if (!file_) return false;
    DWORD done = 0;
    const BOOL ok =
        ::WriteFile(file_.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    written = done;
    return ok != FALSE;
  }
  bool Close() override {
    if (!file_) return false;
    return ::CloseHandle(file_.Detach()) != FALSE;
  }

 private:
  UniqueFile file_;
};

}  // namespace

std::wstring WinSaveFiles::WidePath(const std::string& path) {
  const std::u16string u = ToUtf16(CP_ACP, path);
  std::wstring wide(u.begin(), u.end());
  if (wide.size() < MAX_PATH - 12 || wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  // The long form takes the path as it is: make it full first.
  const DWORD n = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return wide;
  std::wstring full(n, L'\0');
  const DWORD got = ::GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  if (got == 0 || got >= n) return wide;
  full.resize(got);
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

bool WinSaveFiles::Exists(const std::string& path) {
  return ::GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool WinSaveFiles::MakeFolder(const std::string& path) {
  return ::CreateDirectoryW(WidePath(path).c_str(), nullptr) != FALSE;
}

std::unique_ptr<SaveFile> WinSaveFiles::Create(const std::string& path) {
  UniqueFile file(::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return nullptr;
  return std::make_unique<WinSaveFile>(std::move(file));
}

bool WinSaveFiles::Delete(const std::string& path) {
  return ::DeleteFileW(WidePath(path).c_str()) != FALSE;
}

std::optional<uint64_t> WinSaveFiles::FreeSpace(const std::string& root) {
  const std::wstring wide = WidePath(root);
  if (::GetDriveTypeW(wide.c_str()) == DRIVE_REMOTE) return std::nullopt;
  ULARGE_INTEGER available = {}, total = {}, free = {};
  if (!::GetDiskFreeSpaceExW(wide.c_str(), &available, &total, &free)) return std::nullopt;
  return available.QuadPart;
}

}  // namespace qz::win32
