#include "win32/screen.h"

#include <windows.h>

namespace qz::win32 {

int ScreenPixelsPerInch() {
  int ppi = 0;
  if (HDC dc = ::GetDC(nullptr)) {
    ppi = ::GetDeviceCaps(dc, LOGPIXELSY);
    ::ReleaseDC(nullptr, dc);
  }
  return ppi > 0 ? ppi : 96;
}

}  // namespace qz::win32
