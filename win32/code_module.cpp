#include "win32/code_module.h"

namespace qz::win32 {

HINSTANCE CodeModule() {
  HMODULE module = nullptr;
  ::GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&CodeModule), &module);
  return module;
}

}  // namespace qz::win32
