// How a screenshot program asks the script that runs it (take-shots.sh,
// take-orvalin-shots.sh) for a picture of a window: it brings the window
// to the top, writes <dir>/<name>.rect (the window's width, height and
// place on the screen) and waits, pumping its messages, for <dir>/<name>.png.
#pragma once

#include <windows.h>

#include <string>

namespace qz::win32::test {

// Dispatches the thread's messages for ms milliseconds.
void PumpFor(DWORD ms);
// Asks for a screenshot of the window and waits (at most 30 s) for it.
bool Capture(HWND window, const std::string& dir, const std::string& name);

}  // namespace qz::win32::test
