// The registry seam over the Win32 registry calls. Names and texts cross the
// seam as UTF-8 and are stored as UTF-16.
#pragma once

#include <memory>
#include <string>

#include "seams/registry.h"

namespace qz::win32 {

// Which registry view the keys are opened in. Default: the process's own;
// the others reach the 64-bit or the 32-bit view from either bitness, as
// registration for both bitnesses under HKEY_CLASSES_ROOT needs.
enum class RegView { Default, Force64, Force32 };

class WinRegistry : public Registry {
 public:
  explicit WinRegistry(RegView view = RegView::Default) : view_(view) {}

  // A key opened without create is opened for reading and writing, or for
  // reading only when writing is refused.
  std::unique_ptr<RegistryKey> OpenKey(RegRoot root, const std::string& path, bool create,
                                       std::string* error) override;
  bool DeleteTree(RegRoot root, const std::string& path, std::string* error) override;

 private:
  RegView view_;
};

// The system's text for a Win32 error code, as UTF-8, without the line end.
std::string SystemErrorText(unsigned long code);

}  // namespace qz::win32
