/*
 * Reads the integer syntax once, in ScanIntegerText, and leaves the range rules to its callers.
 * TextToInteger allows any 32-bit hexadecimal pattern and decimal values that fit an int32.
 * ParseDecimalText allows decimal values from -2^31 to 2^32 - 1. Both want the whole text consumed
 * and at least one digit.
 */
#include "disk/inttext.h"

namespace qz {

namespace {

// The digit's value in base 10 or 16; -1 for a character that is none.
int DigitValue(char c, uint32_t base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr uint64_t kMax32 = 0xFFFFFFFFull;

}  // namespace

IntegerTextScan ScanIntegerText(std::string_view text) {
  IntegerTextScan r;
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) r.negative = text[i++] == '-';
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    r.hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    r.hex = true;
    i += 2;
  }
  const uint32_t base = r.hex ? 16 : 10;
  // Unsigned arithmetic wraps, which is exactly the value modulo 2^32.
  uint32_t wrapped = 0;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i], base);
    if (digit < 0) break;
    wrapped = wrapped * base + static_cast<uint32_t>(digit);
    // Growth stops once past 2^32 - 1, so magnitude stays far below 2^64 and still shows the
    // overflow.
    if (r.magnitude <= kMax32) r.magnitude = r.magnitude * base + static_cast<uint32_t>(digit);
    ++r.digits;
  }
  r.value = r.negative ? 0u - wrapped : wrapped;
  r.end = i;
  return r;
}

std::optional<int32_t> TextToInteger(std::string_view text) {
  const IntegerTextScan s = ScanIntegerText(text);
  if (s.digits == 0 || s.end != text.size()) return std::nullopt;
  // Hexadecimal ignores the sign when checking the range: "-$1" gives 0 - 1, that is -1. Decimal
  // "-2147483648" reaches the limit 2^31 exactly and converts.
  const uint64_t limit = s.hex ? kMax32 : s.negative ? 0x80000000ull : 0x7FFFFFFFull;
  if (s.magnitude > limit) return std::nullopt;
  return static_cast<int32_t>(s.value);
}

std::optional<int64_t> ParseDecimalText(std::string_view text) {
  const IntegerTextScan s = ScanIntegerText(text);
  if (s.hex || s.digits == 0 || s.end != text.size()) return std::nullopt;
  if (s.magnitude > (s.negative ? 0x80000000ull : kMax32)) return std::nullopt;
  const auto m = static_cast<int64_t>(s.magnitude);
  return s.negative ? -m : m;
}

}  // namespace qz
