// The code-page seam over iconv, with a chosen Windows page (1256 by default).
#pragma once

#include <string>

#include "seams/codepage.h"

namespace qz::sim {

class IconvCodePage : public CodePage {
 public:
  explicit IconvCodePage(std::string page = "CP1256") : page_(std::move(page)) {}
  std::u16string ToUnicode(std::string_view bytes) override;
  std::string FromUnicode(std::u16string_view text) override;

 private:
  char BestFit(char16_t ch) const;
  std::string page_;
};

}  // namespace qz::sim
