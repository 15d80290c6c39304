#include "control/win32/host_files_win.h"

#include <windows.h>

#include <algorithm>

#include "win32/unique_any.h"

namespace qz::win32 {

namespace {

// Both ends of the box's file share it: the box may be reading it.
constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE;

}  // namespace

bool WinHostFiles::FileExists(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool WinHostFiles::Truncate(const std::string& path) {
  // TRUNCATE_EXISTING never creates the file.
  UniqueFile file(::CreateFileA(path.c_str(), GENERIC_WRITE, kShare, nullptr, TRUNCATE_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  return static_cast<bool>(file);
}

bool WinHostFiles::Append(const std::string& path, std::string_view bytes) {
  UniqueFile file(::CreateFileA(path.c_str(), FILE_APPEND_DATA, kShare, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
    DWORD written = 0;
    if (!::WriteFile(file.Get(), bytes.data() + done, chunk, &written, nullptr) || written == 0)
      return false;
    done += written;
  }
  return ::FlushFileBuffers(file.Get()) != 0;
}

}  // namespace qz::win32
