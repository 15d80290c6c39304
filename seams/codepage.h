// 8-bit text to UTF-16 and back through the system's ANSI code page.
#pragma once

#include <string>
#include <string_view>

namespace qz {

class CodePage {
 public:
  virtual ~CodePage() = default;
  virtual std::u16string ToUnicode(std::string_view bytes) = 0;
  // Characters the page cannot hold come out as the page's default character.
  virtual std::string FromUnicode(std::u16string_view text) = 0;
};

}  // namespace qz
