// A shown top-level window for the windows of one test (a container's
// site, a hosted form), of a class that draws nothing but the window
// colour; child windows of that class can stand in it as sites.
#pragma once

#include <windows.h>

#include "win32/unique_any.h"

namespace qz::win32::test {

class TestFrame {
 public:
  explicit TestFrame(SIZE client = {640, 480});
  HWND Get() const { return window_.Get(); }

  // The class of the frame, for child windows made in it.
  static const wchar_t* ClassName();

 private:
  UniqueWindow window_;
};

}  // namespace qz::win32::test
