#include "control/providers/common/decimal_text.h"

#include <limits>

namespace qz {

namespace {

template <typename Char>
std::optional<int64_t> Parse(std::basic_string_view<Char> text) {
  size_t i = 0;
  while (i < text.size() && text[i] == Char(' ')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == Char('+') || text[i] == Char('-'))) {
    negative = text[i] == Char('-');
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  // Accumulate as a negative number so that the most negative value fits.
  int64_t value = 0;
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  for (; i < text.size(); ++i) {
    Char c = text[i];
    if (c < Char('0') || c > Char('9')) return std::nullopt;
    int digit = static_cast<int>(c - Char('0'));
    if (value < (kMin + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  if (!negative) {
    if (value == kMin) return std::nullopt;
    value = -value;
  }
  return value;
}

template <typename Char>
std::optional<int32_t> Parse32(std::basic_string_view<Char> text) {
  const auto value = Parse(text);
  if (!value || *value < std::numeric_limits<int32_t>::min() ||
      *value > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(*value);
}

}  // namespace

std::optional<int64_t> ParseDecimal(std::u16string_view text) { return Parse(text); }
std::optional<int64_t> ParseDecimal(std::string_view text) { return Parse(text); }
std::optional<int32_t> ParseDecimal32(std::u16string_view text) { return Parse32(text); }
std::optional<int32_t> ParseDecimal32(std::string_view text) { return Parse32(text); }

}  // namespace qz
