// The saving files seam over Win32: paths in the system's ANSI code page,
// taken long (past MAX_PATH) through the "\\?\" form; the free space of a
// drive as its caller may use it, none for a network drive.
#pragma once

#include <string>

#include "disk/savefiles.h"

namespace qz::win32 {

class WinSaveFiles : public SaveFiles {
 public:
  bool Exists(const std::string& path) override;
  bool MakeFolder(const std::string& path) override;
  std::unique_ptr<SaveFile> Create(const std::string& path) override;
  bool Delete(const std::string& path) override;
  std::optional<uint64_t> FreeSpace(const std::string& root) override;

  // The wide path a call uses: the ANSI text as UTF-16, and a path too long
  // for the plain form as a full "\\?\" path.
  static std::wstring WidePath(const std::string& path);
};

}  // namespace qz::win32
