// The 32-bit millisecond tick counter. Ticks wrap after about 49.7 days:
// compare them only through TickDiff.
#pragma once

#include <cstdint>

namespace qz {

class TickClock {
 public:
  virtual ~TickClock() = default;
  virtual uint32_t TickCount() = 0;
};

// Milliseconds from `then` to `now`, right across a wrap of the counter.
inline uint32_t TickDiff(uint32_t now, uint32_t then) { return now - then; }

}  // namespace qz
