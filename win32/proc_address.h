// A function of a loaded module, found by its name at run time, as a pointer
// of the type the caller knows it has. GetProcAddress answers one fixed
// function type; the cast to another goes through void (*)(), the cast that
// says the type is known to differ. Null when the module has no such export.
#pragma once

#include <windows.h>

namespace qz::win32 {

template <class F>
F ProcAddress(HMODULE module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

}  // namespace qz::win32
