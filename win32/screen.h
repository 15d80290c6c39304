// The screen's pixels per inch, for the windows that scale places given
// for 96 pixels per inch.
#pragma once

namespace qz::win32 {

// The screen's pixels per inch (96 when it cannot be asked).
int ScreenPixelsPerInch();

}  // namespace qz::win32
