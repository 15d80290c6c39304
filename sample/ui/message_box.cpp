#include "sample/ui/message_box.h"

#include <string>

namespace qz::orvalin::ui {

namespace {

int SystemBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT flags) {
  const std::u16string t(text), c(caption);
  return ::MessageBoxW(owner, reinterpret_cast<const wchar_t*>(t.c_str()),
                       reinterpret_cast<const wchar_t*>(c.c_str()), flags);
}

MessageBoxFunction g_box = &SystemBox;

}  // namespace

MessageBoxFunction SetMessageBoxFunction(MessageBoxFunction f) {
  MessageBoxFunction before = g_box;
  g_box = f ? f : &SystemBox;
  return before;
}

void ShowMessage(HWND owner, std::u16string_view text) {
  g_box(owner, text, kApplicationTitle, MB_OK);
}

void ShowError(HWND owner, std::u16string_view text) {
  g_box(owner, text, kApplicationTitle, MB_OK | MB_ICONERROR);
}

}  // namespace qz::orvalin::ui
