// A tick counter that moves only when told to, so protocol pauses cost nothing.
#pragma once

#include <cstdint>

#include "seams/clock.h"

namespace qz::sim {

class VirtualClock : public TickClock {
 public:
  explicit VirtualClock(uint32_t start = 1000) : now_(start) {}
  uint32_t TickCount() override { return now_; }
  void Advance(uint32_t ms) { now_ += ms; }
  void Set(uint32_t now) { now_ = now; }

 private:
  uint32_t now_;
};

}  // namespace qz::sim
