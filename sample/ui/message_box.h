// The program's message boxes: ShowMessage's (one OK button) and the error
// box of an exception that leaves an event handler, both captioned with
// the program's title. They go through one replaceable function, so that
// tests see their texts without a box blocking them.
#pragma once

#include <windows.h>

#include <string_view>

namespace qz::orvalin::ui {

// The application's title: the program's name, as the title is not set.
inline constexpr std::u16string_view kApplicationTitle = u"Orvalin";

using MessageBoxFunction = int (*)(HWND owner, std::u16string_view text,
                                   std::u16string_view caption, UINT flags);
// Replaces the function (null: the system's MessageBoxW); answers the one before.
MessageBoxFunction SetMessageBoxFunction(MessageBoxFunction f);

// A modal box with the text and one OK button.
void ShowMessage(HWND owner, std::u16string_view text);
// The error box.
void ShowError(HWND owner, std::u16string_view text);

}  // namespace qz::orvalin::ui
