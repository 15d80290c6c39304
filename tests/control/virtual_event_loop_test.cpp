/*
 * These tests drive a simulated event loop whose clock moves only when the loop waits, sleeps or
 * runs for a time, or when a shared VirtualClock is advanced. Tasks posted now or after a delay
 * wait in a queue until a pump, a wait or RunFor dispatches them. Sleep advances time and runs
 * background work without dispatching messages. Timers from CreateTimer tick once per interval
 * while the loop runs, and the 32-bit tick counter wraps while TickDiff still measures elapsed
 * time.
 */
#include "tests/sim/virtual_event_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace qz::sim {
namespace {

TEST(VirtualEventLoop, LongWaitWithNothingToDoOnlyMovesTheClock) {
  // The loop starts its tick counter at 5000 while Now counts from 0, so a 10000 ms idle wait ends
  // at TickCount 15000 and Now 10000. It returns false because nothing was dispatched.
  VirtualEventLoop loop(5000);
  EXPECT_FALSE(loop.WaitAndDispatch(10000));
  EXPECT_EQ(loop.TickCount(), 15000u);
  EXPECT_EQ(loop.Now(), 10000u);
}

TEST(VirtualEventLoop, WaitEndsAtTheFirstMessageAndDispatchesIt) {
  VirtualEventLoop loop;
  std::vector<int> seen;
  loop.PostAfter(300, [&] { seen.push_back(2); });
  loop.PostAfter(100, [&] { seen.push_back(1); });
  // The wait ends at the earliest due task, at 100 ms rather than the first one posted, and
  // dispatches only that task. The next wait then runs to 300.
  EXPECT_TRUE(loop.WaitAndDispatch(1000));
  EXPECT_EQ(seen, std::vector<int>{1});
  EXPECT_EQ(loop.Now(), 100u);
  EXPECT_TRUE(loop.WaitAndDispatch(1000));
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(loop.Now(), 300u);
}

TEST(VirtualEventLoop, OnePumpDispatchesEverythingWaitingInArrivalOrder) {
  VirtualEventLoop loop;
  std::string seen;
  loop.Post([&] { seen += 'a'; });
  loop.PostAfter(10, [&] { seen += 'c'; });
  loop.Post([&] { seen += 'b'; });
  loop.Sleep(20);
  // After Sleep(20) all three tasks are due. a and b were due at 0 and c at 10, so one pump runs
  // them as "abc" and the next finds nothing.
  EXPECT_TRUE(loop.PumpMessages());
  EXPECT_EQ(seen, "abc");
  EXPECT_FALSE(loop.PumpMessages());
}

TEST(VirtualEventLoop, SleepDispatchesNothingButBackgroundWorkRuns) {
  VirtualEventLoop loop;
  std::string seen;
  for (int k = 0; k < 4; ++k)
    loop.RunInBackgroundAfter(10 * (k + 1), [&, k] {
      seen += static_cast<char>('0' + k);  // "another thread" receiving a report
      loop.Post([&, k] { seen += static_cast<char>('a' + k); });
    });
  loop.Sleep(100);
  EXPECT_EQ(seen, "0123");
  // Background work ran during the sleep at 10, 20, 30 and 40 ms. The four tasks it posted stay
  // queued until the pump below.
  EXPECT_EQ(loop.PendingMessages(), 4u);
  EXPECT_EQ(loop.Sleeps(), std::vector<uint32_t>{100});
  loop.PumpMessages();
  EXPECT_EQ(seen, "0123abcd");
}

TEST(VirtualEventLoop, TaskPostedByATaskRunsAtTheNextPump) {
  VirtualEventLoop loop;
  int runs = 0;
  loop.Post([&] {
    ++runs;
    loop.Post([&] { ++runs; });
  });
  loop.PumpMessages();
  // One pump runs only the tasks queued when it began, so the inner task waits for the second
  // pump.
  EXPECT_EQ(runs, 1);
  loop.PumpMessages();
  EXPECT_EQ(runs, 2);
}

TEST(VirtualEventLoop, NestedWaitsInsideATaskAreSafe) {
  VirtualEventLoop loop;
  std::string seen;
  loop.PostAfter(10, [&] {
    seen += 'o';
    loop.WaitAndDispatch(100);  // a handler that pumps, as a query wait does
    seen += 'O';
  });
  loop.PostAfter(20, [&] { seen += 'i'; });
  loop.RunFor(200);
  // The nested wait inside the handler at 10 ms dispatches 'i' at 20 and returns. The outer
  // handler then finishes, giving "oiO".
  EXPECT_EQ(seen, "oiO");
}

TEST(VirtualEventLoop, WaitUntilStopsWhenDoneOrAtTheTimeout) {
  VirtualEventLoop loop;
  bool flag = false;
  loop.PostAfter(250, [&] { flag = true; });
  EXPECT_TRUE(loop.WaitUntil([&] { return flag; }, 1000, 100));
  // The wait ends at 250, when the flag is set, not at a later poll. The second wait times out 500
  // ms after that, at 750.
  EXPECT_EQ(loop.Now(), 250u);
  EXPECT_FALSE(loop.WaitUntil([] { return false; }, 500, 100));
  EXPECT_EQ(loop.Now(), 750u);
}

TEST(VirtualEventLoop, NoticesWhenASharedClockIsAdvancedElsewhere) {
  VirtualClock clock(100);
  VirtualEventLoop loop(clock);
  bool ran = false;
  loop.PostAfter(50, [&] { ran = true; });
  // The task is due at 150 on the shared clock. Advancing the clock elsewhere to 160 makes it due
  // at the next pump.
  clock.Advance(60);
  EXPECT_TRUE(loop.PumpMessages());
  EXPECT_TRUE(ran);
  EXPECT_EQ(loop.TickCount(), 160u);
}

TEST(VirtualEventLoop, PostsFromOtherThreadsArriveInEachThreadsOrder) {
  VirtualEventLoop loop;
  std::vector<std::vector<int>> seen(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int k = 0; k < 200; ++k) loop.Post([&, t, k] { seen[t].push_back(k); });
    });
  for (auto& th : threads) th.join();
  loop.PumpMessages();
  for (int t = 0; t < 4; ++t) {
    ASSERT_EQ(seen[t].size(), 200u);
    // Only each thread's own order is checked, since posts from different threads may interleave
    // in any way.
    for (int k = 0; k < 200; ++k) EXPECT_EQ(seen[t][k], k);
  }
}

// ---- Timers -----------------------------------------------------------------

struct TimerCase {
  const char* name;
  uint32_t interval;
  bool enabled;
  uint32_t run_ms;
  int ticks;
};
// This prints the case name in gtest failure messages instead of the raw bytes of the struct.
void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

class TimerTicks : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimerTicks, FireOncePerIntervalWhileRunning) {
  const TimerCase& c = GetParam();
  VirtualEventLoop loop;
  int ticks = 0;
  auto timer = loop.CreateTimer([&] { ++ticks; });
  timer->SetInterval(c.interval);
  timer->SetEnabled(c.enabled);
  loop.RunFor(c.run_ms);
  EXPECT_EQ(ticks, c.ticks);
}

// fast: 1000 / 25 gives 40 ticks. just_short: 999 ms never reaches the 1000 ms interval.
// zero_interval and disabled never tick.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerTicks,
    ::testing::Values(TimerCase{"second_for_ten_seconds", 1000, true, 10000, 10},
                      TimerCase{"just_short_of_the_interval", 1000, true, 999, 0},
                      TimerCase{"disabled", 1000, false, 10000, 0},
                      TimerCase{"zero_interval", 0, true, 10000, 0},
                      TimerCase{"fast", 25, true, 1000, 40}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VirtualTimer, EnablingOrChangingTheIntervalRestartsTheCountdown) {
  VirtualEventLoop loop;
  std::vector<uint64_t> at;
  auto timer = loop.CreateTimer([&] { at.push_back(loop.Now()); });
  timer->SetInterval(1000);
  timer->SetEnabled(true);
  loop.RunFor(600);
  timer->SetInterval(500);  // counted from here
  loop.RunFor(1100);
  timer->SetEnabled(false);
  loop.RunFor(300);
  timer->SetEnabled(true);  // counted from here again
  loop.RunFor(600);
  // The countdown restarts at 600 with a 500 ms interval, giving ticks at 1100 and 1600. Disabled
  // from 1700 to 2000, the timer is re-enabled and ticks 500 ms later, at 2500.
  EXPECT_EQ(at, (std::vector<uint64_t>{1100, 1600, 2500}));
}

TEST(VirtualTimer, TicksMissedDuringABlockingPauseComeOnceAtTheNextPump) {
  VirtualEventLoop loop;
  int ticks = 0;
  auto timer = loop.CreateTimer([&] { ++ticks; });
  timer->SetInterval(100);
  timer->SetEnabled(true);
  loop.Sleep(1000);
  EXPECT_EQ(ticks, 0);
  loop.PumpMessages();
  // Ten intervals passed during the sleep, but only one tick is delivered at the next pump.
  EXPECT_EQ(ticks, 1);
}

TEST(VirtualTimer, RunsAcrossTheWrapOfTheTickCounter) {
  VirtualEventLoop loop(0xFFFFFE00u);
  std::vector<uint32_t> ticks;
  auto timer = loop.CreateTimer([&] { ticks.push_back(loop.TickCount()); });
  timer->SetInterval(300);
  timer->SetEnabled(true);
  loop.RunFor(1000);
  // Starting from 0xFFFFFE00, ticks at 300, 600 and 900 ms land at 0xFFFFFF2C, then 0x58 and 0x184
  // after the counter wraps past 0xFFFFFFFF.
  EXPECT_EQ(ticks, (std::vector<uint32_t>{0xFFFFFF2Cu, 0x58u, 0x184u}));
  uint32_t start = loop.TickCount();
  EXPECT_FALSE(loop.WaitUntil([] { return false; }, 200));
  EXPECT_EQ(TickDiff(loop.TickCount(), start), 200u);
}

TEST(VirtualTimer, MayBeDestroyedByItsOwnTick) {
  VirtualEventLoop loop;
  int ticks = 0;
  std::unique_ptr<Timer> timer;
  timer = loop.CreateTimer([&] {
    ++ticks;
    timer.reset();
  });
  timer->SetInterval(10);
  timer->SetEnabled(true);
  loop.RunFor(100);
  // Resetting the timer inside its own tick stops any further ticks, so only one fires in 100 ms.
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(timer, nullptr);
}

}  // namespace
}  // namespace qz::sim
