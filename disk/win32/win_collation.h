// The system's sort order of texts: the user's locale, case-sensitive.
#pragma once

#include "disk/collation.h"

namespace qz::win32 {

class WinCollation : public TextCollation {
 public:
  int Compare(std::u16string_view a, std::u16string_view b) const override;
};

}  // namespace qz::win32
