// Text conversions of the Windows code: UTF-16 to and from UTF-8 or an
// 8-bit code page, through MultiByteToWideChar and WideCharToMultiByte.
// One implementation for the disk adapters, the control and the tests.
#pragma once

#include <string>
#include <string_view>

namespace qz::win32 {

// Bytes in code page `page` (CP_UTF8, CP_ACP, ...) as UTF-16, with the
// MultiByteToWideChar flags given. The empty text when the bytes are empty,
// longer than INT_MAX or cannot be converted (with MB_ERR_INVALID_CHARS:
// when they are not valid in that page).
std::u16string ToUtf16(unsigned page, std::string_view bytes, unsigned long flags = 0);
// UTF-16 in code page `page`; the empty text when it cannot be converted.
std::string FromUtf16(unsigned page, std::u16string_view text);

// UTF-8 <-> UTF-16. Malformed UTF-8 comes out as U+FFFD, an unpaired
// surrogate as U+FFFD; texts longer than INT_MAX units come out empty (no
// Win32 text call could take them anyway).
std::u16string Utf8ToU16(std::string_view text);
std::string U16ToUtf8(std::u16string_view text);
// The same for the wide Win32 calls' own strings.
std::wstring WidenUtf8(std::string_view text);
std::string NarrowUtf8(std::wstring_view text);

}  // namespace qz::win32
