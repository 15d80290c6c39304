// Response-code tables: rows of a code and its UTF-16 text, one table per
// provider, with the rule for a code that has no row. The texts stay UTF-16
// all the way to the host; nothing passes them through a code page.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "control/exchange/exchange_types.h"

namespace qz {

// The text most providers give for a code without a row, followed by the code.
inline constexpr std::u16string_view kErrorWithCodeText = u" خطا در تراکنش کد خطا:";

enum class CodeFallback {
  ErrorWithCode,  // kErrorWithCodeText followed by the code
  Empty,          // the empty text: the purchase goes on waiting
  Fixed,          // one fixed text for every code without a row
};

struct CodeRow {
  int64_t code;
  std::u16string_view text;
};

// A table looked up by a code number.
struct CodeTable {
  std::string_view name;
  std::span<const CodeRow> rows;
  CodeFallback fallback;
  std::u16string_view fixed = {};

  // The row's text, if the code has a row (the first row that matches).
  std::optional<std::u16string_view> Find(int64_t code) const;
  // The row's text, or the fallback; ErrorWithCode appends `code_as_received`.
  std::u16string TextOr(int64_t code, std::u16string_view code_as_received) const;
};

struct TextCodeRow {
  std::u16string_view code;
  std::u16string_view text;
};

// A table looked up by the code's characters, compared exactly.
struct TextCodeTable {
  std::string_view name;
  std::span<const TextCodeRow> rows;
  CodeFallback fallback;
  std::u16string_view fixed = {};

  std::optional<std::u16string_view> Find(std::u16string_view code) const;
  std::u16string TextOr(std::u16string_view code) const;
};

// The fallback text of a table for a code without a row.
std::u16string FallbackText(CodeFallback fallback, std::u16string_view fixed,
                            std::u16string_view code_as_received);

// A number in decimal (a minus sign for negative values, no padding).
std::u16string DecimalText(int64_t value);

}  // namespace qz
