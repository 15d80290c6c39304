#include "control/providers/common/code_table.h"

namespace qz {

std::u16string FallbackText(CodeFallback fallback, std::u16string_view fixed,
                            std::u16string_view code_as_received) {
  switch (fallback) {
    case CodeFallback::ErrorWithCode:
      return std::u16string(kErrorWithCodeText) + std::u16string(code_as_received);
    case CodeFallback::Fixed:
      return std::u16string(fixed);
    case CodeFallback::Empty:
      break;
  }
  return {};
}

std::optional<std::u16string_view> CodeTable::Find(int64_t code) const {
  for (const CodeRow& row : rows)
    if (row.code == code) return row.text;
  return std::nullopt;
}

std::u16string CodeTable::TextOr(int64_t code, std::u16string_view code_as_received) const {
  if (auto text = Find(code)) return std::u16string(*text);
  return FallbackText(fallback, fixed, code_as_received);
}

std::optional<std::u16string_view> TextCodeTable::Find(std::u16string_view code) const {
  for (const TextCodeRow& row : rows)
    if (row.code == code) return row.text;
  return std::nullopt;
}

std::u16string TextCodeTable::TextOr(std::u16string_view code) const {
  if (auto text = Find(code)) return std::u16string(*text);
  return FallbackText(fallback, fixed, code);
}

std::u16string DecimalText(int64_t value) {
  const std::string s = std::to_string(value);
  return std::u16string(s.begin(), s.end());
}

}  // namespace qz
