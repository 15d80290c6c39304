// The local date and time of the machine, as requests carry them and as
// result fields record the moment of a parse. Windows: the system's local
// time and its short date and long time formats; tests: a fixed clock.
#pragma once

#include <cstdint>
#include <string>

namespace qz {

// The local date and time, as a request or a parse needs them.
struct LocalDateTime {
  uint16_t year = 0, month = 0, day = 0;
  uint16_t hour = 0, minute = 0, second = 0;
};

// The current date and time as the system writes them (short date, long
// time), for result fields that carry the moment of the parse.
struct ClockTexts {
  std::u16string date;
  std::u16string time;
};

class LocalClock {
 public:
  virtual ~LocalClock() = default;
  virtual LocalDateTime Now() = 0;
  // The current date and time as the system writes them.
  virtual ClockTexts NowTexts() = 0;
};

}  // namespace qz
