#include "win32/text.h"

#include <windows.h>

#include <climits>

namespace qz::win32 {

static_assert(sizeof(char16_t) == sizeof(wchar_t));

std::u16string ToUtf16(unsigned page, std::string_view bytes, unsigned long flags) {
  if (bytes.empty() || bytes.size() > INT_MAX) return {};
  const int inLen = static_cast<int>(bytes.size());
  int n = ::MultiByteToWideChar(page, flags, bytes.data(), inLen, nullptr, 0);
  if (n <= 0) return {};
  std::u16string out(static_cast<size_t>(n), u'\0');
  n = ::MultiByteToWideChar(page, flags, bytes.data(), inLen,
                            reinterpret_cast<wchar_t*>(out.data()), n);
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

std::string FromUtf16(unsigned page, std::u16string_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const auto* in = reinterpret_cast<const wchar_t*>(text.data());
  const int inLen = static_cast<int>(text.size());
  int n = ::WideCharToMultiByte(page, 0, in, inLen, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  n = ::WideCharToMultiByte(page, 0, in, inLen, out.data(), n, nullptr, nullptr);
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

std::u16string Utf8ToU16(std::string_view text) { return ToUtf16(CP_UTF8, text); }

std::string U16ToUtf8(std::u16string_view text) { return FromUtf16(CP_UTF8, text); }

std::wstring WidenUtf8(std::string_view text) {
  const std::u16string wide = Utf8ToU16(text);
  return std::wstring(wide.begin(), wide.end());
}

std::string NarrowUtf8(std::wstring_view text) {
  return U16ToUtf8(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

}  // namespace qz::win32
