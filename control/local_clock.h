// The local date and time of the machine, as requests carry them and as
// result fields record the moment of a parse. Windows: the system's local
// time and its short date and long time formats; tests: a fixed clock.
#pragma once

#include "control/providers/provider_common.h"

namespace qz {

class LocalClock {
 public:
  virtual ~LocalClock() = default;
  virtual LocalDateTime Now() = 0;
  // The current date and time as the system writes them.
  virtual ClockTexts NowTexts() = 0;
};

}  // namespace qz
