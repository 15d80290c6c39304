// UTF-8 <-> UTF-16 for the Windows adapters: the seams carry UTF-8, the
// wide Win32 calls want UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace qz::win32 {

// Malformed UTF-8 comes out as U+FFFD; texts longer than INT_MAX units come
// out empty (no Win32 text call could take them anyway).
std::wstring WidenUtf8(std::string_view text);
// Unpaired surrogates come out as U+FFFD.
std::string NarrowUtf8(std::wstring_view text);

}  // namespace qz::win32
