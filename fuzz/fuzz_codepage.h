// The code page the answer fuzz targets read answers through: each byte as
// the code unit of the same value, so that every byte reaches the parser.
#pragma once

#include <string>
#include <string_view>

#include "seams/codepage.h"

namespace qz::fuzz {

class Latin1 : public CodePage {
 public:
  std::u16string ToUnicode(std::string_view bytes) override {
    std::u16string out;
    for (unsigned char c : bytes) out.push_back(c);
    return out;
  }
  std::string FromUnicode(std::u16string_view text) override {
    std::string out;
    for (char16_t c : text) out.push_back(c < 0x100 ? static_cast<char>(c) : '?');
    return out;
  }
};

}  // namespace qz::fuzz
