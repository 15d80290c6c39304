// A local clock that always reads one moment.
#pragma once

#include "control/local_clock.h"

namespace qz::sim {

class FixedLocalClock : public LocalClock {
 public:
  LocalDateTime now{2024, 8, 2, 10, 20, 30};
  ClockTexts texts{u"8/2/2024", u"10:20:30 AM"};
  LocalDateTime Now() override { return now; }
  ClockTexts NowTexts() override { return texts; }
};

}  // namespace qz::sim
