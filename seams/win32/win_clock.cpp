/*
 * Supplies the tick clock from the system's 32-bit millisecond counter, which wraps around.
 */
#include "seams/win32/win_clock.h"

#include <windows.h>

namespace qz::win32 {

uint32_t WinTickClock::TickCount() { return ::GetTickCount(); }

}  // namespace qz::win32
