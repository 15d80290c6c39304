#include <windows.h>

#include <gtest/gtest.h>

#include "seams/win32/win_clock.h"

namespace qz::win32 {
namespace {

TEST(WinTickClock, FollowsTheSystemCounter) {
  // Read between two readings of the system's own counter, the clock's tick
  // lies between them (wrap-safe), whatever the scheduler does meanwhile.
  WinTickClock clock;
  for (int i = 0; i < 3; ++i) {
    const uint32_t before = ::GetTickCount();
    const uint32_t tick = clock.TickCount();
    const uint32_t after = ::GetTickCount();
    EXPECT_LE(TickDiff(tick, before), TickDiff(after, before));
    EXPECT_LT(TickDiff(after, before), 0x80000000u);
    ::Sleep(20);
  }
  // And it moves on: after a sleep of 20 ms at least one tick has passed.
  const uint32_t a = clock.TickCount();
  ::Sleep(20);
  EXPECT_GT(TickDiff(clock.TickCount(), a), 0u);
}

}  // namespace
}  // namespace qz::win32
