#include "disk/win32/win_codepage.h"

#include <windows.h>

#include <climits>

namespace qz::win32 {

static_assert(sizeof(char16_t) == sizeof(wchar_t));

std::u16string WinCodePage::ToUnicode(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > INT_MAX) return {};
  const int inLen = static_cast<int>(bytes.size());
  int n = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), inLen, nullptr, 0);
  if (n <= 0) return {};
  std::u16string out(static_cast<size_t>(n), u'\0');
  n = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), inLen, reinterpret_cast<wchar_t*>(out.data()),
                            n);
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

std::string WinCodePage::FromUnicode(std::u16string_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const auto* in = reinterpret_cast<const wchar_t*>(text.data());
  const int inLen = static_cast<int>(text.size());
  int n = ::WideCharToMultiByte(CP_ACP, 0, in, inLen, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  n = ::WideCharToMultiByte(CP_ACP, 0, in, inLen, out.data(), n, nullptr, nullptr);
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

}  // namespace qz::win32
