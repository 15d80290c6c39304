// The module (program or DLL) that this code was linked into.
#pragma once

#include <windows.h>

namespace qz::win32 {

HINSTANCE ThisModule();

}  // namespace qz::win32
