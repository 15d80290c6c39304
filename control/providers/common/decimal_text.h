// Reading a text as a decimal number: leading blanks, an optional sign, then
// decimal digits up to the end of the text. Anything else is not a number.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qz {

// Nothing when the text is not a number or its value does not fit 64 bits.
std::optional<int64_t> ParseDecimal(std::u16string_view text);
std::optional<int64_t> ParseDecimal(std::string_view text);
// The same, and nothing as well when the value does not fit 32 bits.
std::optional<int32_t> ParseDecimal32(std::u16string_view text);
std::optional<int32_t> ParseDecimal32(std::string_view text);

}  // namespace qz
