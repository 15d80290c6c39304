// The system tick counter.
#pragma once

#include "seams/clock.h"

namespace qz::win32 {

class WinTickClock : public TickClock {
 public:
  uint32_t TickCount() override;
};

}  // namespace qz::win32
