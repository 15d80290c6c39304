// A GUID from its registry form ("{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"),
// at compile time: the host takes the control's identifiers from
// control/typelib/qz_ids.h, as text.
#pragma once

#include <windows.h>

#include <cstddef>
#include <stdexcept>

namespace qz::orvalin {

namespace detail {
constexpr unsigned HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  throw std::invalid_argument("not a GUID");
}
constexpr unsigned long long Hex(const char* s, std::size_t n) {
  unsigned long long v = 0;
  for (std::size_t i = 0; i < n; ++i) v = v * 16 + HexDigit(s[i]);
  return v;
}
}  // namespace detail

template <std::size_t N>
constexpr GUID GuidFromText(const char (&s)[N]) {
  static_assert(N == 39, "a GUID in braces");
  if (s[0] != '{' || s[9] != '-' || s[14] != '-' || s[19] != '-' || s[24] != '-' || s[37] != '}')
    throw std::invalid_argument("not a GUID");
  GUID g{};
  g.Data1 = static_cast<unsigned long>(detail::Hex(s + 1, 8));
  g.Data2 = static_cast<unsigned short>(detail::Hex(s + 10, 4));
  g.Data3 = static_cast<unsigned short>(detail::Hex(s + 15, 4));
  g.Data4[0] = static_cast<unsigned char>(detail::Hex(s + 20, 2));
  g.Data4[1] = static_cast<unsigned char>(detail::Hex(s + 22, 2));
  for (int i = 0; i < 6; ++i)
    g.Data4[2 + i] = static_cast<unsigned char>(detail::Hex(s + 25 + 2 * i, 2));
  return g;
}

}  // namespace qz::orvalin
