#include "sample/ui/str_to_int.h"

#include "sample/ui/host_error.h"

namespace qz::orvalin::ui {

namespace {
constexpr long long kBeyond = 1000000000000000000LL;  // 10^18
}

std::optional<long long> ParseWholeNumber(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  if (i == text.size()) return std::nullopt;
  long long value = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < u'0' || c > u'9') return std::nullopt;
    if (value < kBeyond) value = value * 10 + (c - u'0');
  }
  if (value > kBeyond) value = kBeyond;
  return negative ? -value : value;
}

long long StrToInt(std::u16string_view text) {
  const std::optional<long long> n = ParseWholeNumber(text);
  if (!n) throw HostError(u"'" + std::u16string(text) + u"' is not a valid integer value");
  return *n;
}

void ThrowOutOfRange(std::u16string_view text, std::u16string_view what) {
  throw HostError(u"'" + std::u16string(text) + u"' is out of range for " + std::u16string(what));
}

}  // namespace qz::orvalin::ui
