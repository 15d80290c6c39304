// 8-bit text through the system's ANSI code page.
#pragma once

#include "seams/codepage.h"

namespace qz::win32 {

class WinCodePage : public CodePage {
 public:
  // Texts longer than INT_MAX units come out empty: the system calls cannot
  // take them, and no text of this system comes near that size.
  std::u16string ToUnicode(std::string_view bytes) override;
  // The system's own conversion, "best fit" included: on page 1256 the
  // Persian keyboard's yeh (U+06CC), which the page lacks, becomes the
  // page's yeh (0xED) instead of the default character.
  std::string FromUnicode(std::u16string_view text) override;
};

}  // namespace qz::win32
