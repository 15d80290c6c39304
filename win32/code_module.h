// The module whose code this is: the DLL that linked this code, or the
// program. Each module links its own copy, so the answer is always the
// module of the caller.
#pragma once

#include <windows.h>

namespace qz::win32 {

HINSTANCE CodeModule();

}  // namespace qz::win32
