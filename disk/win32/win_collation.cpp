#include "disk/win32/win_collation.h"

#include <windows.h>

#include <climits>

namespace qz::win32 {

int WinCollation::Compare(std::u16string_view a, std::u16string_view b) const {
  if (a.size() < INT_MAX && b.size() < INT_MAX) {
    const int r = ::CompareStringW(LOCALE_USER_DEFAULT, 0, reinterpret_cast<LPCWSTR>(a.data()),
                                   static_cast<int>(a.size()), reinterpret_cast<LPCWSTR>(b.data()),
                                   static_cast<int>(b.size()));
    if (r != 0) return r - CSTR_EQUAL;
  }
  return a.compare(b);  // the system could not tell
}

}  // namespace qz::win32
