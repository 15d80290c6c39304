/*
 * Converts between 8-bit text and UTF-16 in both directions through the system's active ANSI code
 * page, CP_ACP.
 */
#include "seams/win32/win_codepage.h"

#include <windows.h>

#include "win32/text.h"

namespace qz::win32 {

std::u16string WinCodePage::ToUnicode(std::string_view bytes) { return ToUtf16(CP_ACP, bytes); }

std::string WinCodePage::FromUnicode(std::u16string_view text) { return FromUtf16(CP_ACP, text); }

}  // namespace qz::win32
