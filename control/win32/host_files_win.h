// The host-files seam on Windows: the request file through the ordinary
// file system, by 8-bit paths in the system's ANSI code page.
#pragma once

#include <string>
#include <string_view>

#include "control/host_files.h"

namespace qz::win32 {

class WinHostFiles : public HostFiles {
 public:
  bool FileExists(const std::string& path) override;
  bool Truncate(const std::string& path) override;
  bool Append(const std::string& path, std::string_view bytes) override;
};

}  // namespace qz::win32
