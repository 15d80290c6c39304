// Reading a text as a whole number: leading blanks, then an optional plus
// or minus sign, then decimal digits up to the end of the text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qz::orvalin::ui {

// The number, or nothing when the text is not one. Values beyond 18
// digits come out as plus or minus 10^18 (outside every parameter).
std::optional<long long> ParseWholeNumber(std::u16string_view text);

// The number; a text that is not one raises the conversion error
// "'<text>' is not a valid integer value".
long long StrToInt(std::u16string_view text);

// The conversion error for a number outside what it is passed as:
// "'<text>' is out of range for <what>".
[[noreturn]] void ThrowOutOfRange(std::u16string_view text, std::u16string_view what);

}  // namespace qz::orvalin::ui
