// The order in which texts are shown sorted: the system's locale-aware,
// case-sensitive comparison. The Windows build asks the system; without
// one, texts sort by their UTF-16 code units.
#pragma once

#include <string_view>

namespace qz {

class TextCollation {
 public:
  virtual ~TextCollation() = default;
  // Negative, 0 or positive as a sorts before, with or after b.
  virtual int Compare(std::u16string_view a, std::u16string_view b) const = 0;
};

// a against b by code units; collation null: the same.
inline int CompareTexts(const TextCollation* collation, std::u16string_view a,
                        std::u16string_view b) {
  if (collation != nullptr) {
    const int r = collation->Compare(a, b);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
  }
  const int r = a.compare(b);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

}  // namespace qz
