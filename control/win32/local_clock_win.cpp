#include "control/win32/local_clock_win.h"

#include <windows.h>

namespace qz::win32 {

namespace {

template <typename Format>
std::u16string Formatted(Format format) {
  wchar_t buffer[128] = {};
  const int n = format(buffer, static_cast<int>(sizeof(buffer) / sizeof(buffer[0])));
  if (n <= 1) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(buffer), static_cast<size_t>(n - 1));
}

}  // namespace

LocalDateTime WinLocalClock::Now() {
  SYSTEMTIME t{};
  ::GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

ClockTexts WinLocalClock::NowTexts() {
  SYSTEMTIME t{};
  ::GetLocalTime(&t);
  ClockTexts texts;
  texts.date = Formatted([&](wchar_t* out, int size) {
    return ::GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, out, size);
  });
  texts.time = Formatted([&](wchar_t* out, int size) {
    return ::GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &t, nullptr, out, size);
  });
  return texts;
}

}  // namespace qz::win32
