// The Windows event loop: tasks from other threads, timers, blocking pauses,
// and waits that block instead of spinning.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "control/win32/event_loop_win.h"

namespace qz::win32 {
namespace {

// Checks a WinEventLoop on the calling thread: tasks posted from another thread run only when this
// thread pumps, in posting order; WaitUntil runs queued work until its predicate holds or its
// timeout passes; Sleep blocks without dispatching; timers tick only while enabled and may be
// destroyed by their own tick; and a WM_QUIT stays in the queue. ThreadCpuMs adds the thread's
// kernel and user time, dividing FILETIME's 100-nanosecond units by 10000 to get milliseconds, so
// a test can show that a wait blocks rather than spins.
uint64_t ThreadCpuMs() {
  FILETIME created, exited, kernel, user;
  ::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user);
  auto ms = [](const FILETIME& f) {
    return ((uint64_t{f.dwHighDateTime} << 32) | f.dwLowDateTime) / 10000;
  };
  return ms(kernel) + ms(user);
}

TEST(WinEventLoop, TasksPostedByAnotherThreadRunOnTheUiThreadInOrder) {
  WinEventLoop loop;
  const DWORD ui = ::GetCurrentThreadId();
  std::vector<int> seen;
  std::atomic<bool> wrong_thread{false};
  std::thread poster([&] {
    // One poster thread posting 0 to 499 in turn, checked as seen[k] == k, proves first-in
    // first-out order.
    for (int k = 0; k < 500; ++k)
      loop.Post([&, k] {
        if (::GetCurrentThreadId() != ui) wrong_thread = true;
        seen.push_back(k);
      });
  });
  poster.join();
  EXPECT_TRUE(seen.empty());  // nothing runs before the UI thread pumps
  EXPECT_TRUE(loop.WaitUntil([&] { return seen.size() == 500; }, 10000));
  EXPECT_FALSE(wrong_thread);
  for (int k = 0; k < 500; ++k) ASSERT_EQ(seen[k], k);
}

TEST(WinEventLoop, TaskPostedDuringAWaitIsRunByIt) {
  WinEventLoop loop;
  bool ran = false;
  std::thread poster([&] {
    ::Sleep(50);
    loop.Post([&] { ran = true; });
  });
  EXPECT_TRUE(loop.WaitUntil([&] { return ran; }, 20000, 20000));
  poster.join();
}

TEST(WinEventLoop, BlockingPauseDispatchesNothing) {
  WinEventLoop loop;
  int runs = 0;
  loop.Post([&] { ++runs; });
  // The posted task stays queued through Sleep; the first PumpMessages runs it and returns true,
  // the second finds nothing and returns false.
  loop.Sleep(30);
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(loop.PumpMessages());
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(loop.PumpMessages());
}

TEST(WinEventLoop, WaitingCostsNoCpu) {
  WinEventLoop loop;
  uint64_t cpu = ThreadCpuMs();
  EXPECT_FALSE(loop.WaitUntil([] { return false; }, 400, 400));
  EXPECT_LT(ThreadCpuMs() - cpu, 200u);  // a spinning wait would use all of it
}

TEST(WinEventLoop, TimerTicksUntilDisabled) {
  WinEventLoop loop;
  int ticks = 0;
  auto timer = loop.CreateTimer([&] { ++ticks; });
  timer->SetInterval(15);
  // A 100 ms wait covers several 15 ms intervals, so any tick here would mean a disabled timer
  // fired.
  EXPECT_FALSE(loop.WaitUntil([&] { return ticks > 0; }, 100));  // not yet enabled
  timer->SetEnabled(true);
  EXPECT_TRUE(loop.WaitUntil([&] { return ticks >= 3; }, 10000));
  timer->SetEnabled(false);
  int seen = ticks;
  loop.WaitUntil([] { return false; }, 100);
  EXPECT_EQ(ticks, seen);
}

TEST(WinEventLoop, TimerMayBeDestroyedByItsOwnTick) {
  WinEventLoop loop;
  int ticks = 0;
  std::unique_ptr<Timer> timer = loop.CreateTimer([&] {
    ++ticks;
    // The callback destroys its own Timer mid-tick; the 60 ms wait afterwards checks that no
    // second tick follows.
    timer.reset();
  });
  timer->SetInterval(10);
  timer->SetEnabled(true);
  EXPECT_TRUE(loop.WaitUntil([&] { return timer == nullptr; }, 10000));
  loop.WaitUntil([] { return false; }, 60);
  EXPECT_EQ(ticks, 1);
}

TEST(WinEventLoop, QuitMessageIsLeftForTheHostsLoop) {
  WinEventLoop loop;
  ::PostQuitMessage(7);
  // Seeing WM_QUIT makes PumpMessages return false and set QuitRequested, yet the message with
  // exit code 7 must remain for PeekMessageW below.
  EXPECT_FALSE(loop.PumpMessages());
  EXPECT_TRUE(loop.QuitRequested());
  MSG msg;
  ASSERT_TRUE(::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
}

}  // namespace
}  // namespace qz::win32
