// The local clock on Windows: the system's local time, and its short date
// and long time in the user's formats.
#pragma once

#include "control/local_clock.h"

namespace qz::win32 {

class WinLocalClock : public LocalClock {
 public:
  LocalDateTime Now() override;
  ClockTexts NowTexts() override;
};

}  // namespace qz::win32
