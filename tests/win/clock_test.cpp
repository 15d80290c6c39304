#include <windows.h>

#include <gtest/gtest.h>

#include "disk/win32/win_clock.h"

namespace qz::win32 {
namespace {

TEST(WinTickClock, FollowsTheSystemCounter) {
  WinTickClock clock;
  uint32_t a = clock.TickCount();
  ::Sleep(20);
  uint32_t b = clock.TickCount();
  EXPECT_GE(TickDiff(b, a), 10u);
  EXPECT_LT(TickDiff(b, a), 5000u);
}

}  // namespace
}  // namespace qz::win32
