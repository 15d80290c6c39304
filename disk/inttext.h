// Integer texts as the class library reads them: leading blanks, an
// optional sign, then decimal digits, or hexadecimal digits after "$", "x",
// "X", "0x" or "0X". One reading serves the lenient readers (the first other
// character ends the number) and the whole-text conversions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qz {

// What reading a number from the start of a text found.
struct IntegerTextScan {
  uint32_t value = 0;      // the digits' value with the sign applied, modulo 2^32
  uint64_t magnitude = 0;  // the digits' value without the sign; held only up
                           // to the first value past 2^32 - 1
  bool negative = false;
  bool hex = false;
  size_t digits = 0;  // how many digits were read
  size_t end = 0;     // where the reading stopped: the text's size, or the first other character
};

IntegerTextScan ScanIntegerText(std::string_view text);

// The class library's integer conversion: the whole text must be one number
// (no blank after it, at least one digit). A decimal number must lie within
// -2^31 .. 2^31 - 1; hexadecimal digits may fill all 32 bits, "$FFFFFFFF"
// giving -1. None when the text does not convert.
std::optional<int32_t> TextToInteger(std::string_view text);

// A text as a decimal number: leading blanks, an optional sign, then digits
// to the end. None for any other text, or one outside -2^31 .. 2^32 - 1.
std::optional<int64_t> ParseDecimalText(std::string_view text);

}  // namespace qz
