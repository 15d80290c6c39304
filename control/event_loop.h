// The UI thread's event loop as the control sees it: the millisecond tick,
// waits that pump the thread's messages, blocking pauses that pump nothing,
// timers, and a way for other threads to hand work to the UI thread.
//
// Ticks are 32-bit and wrap after about 49.7 days: compare them only through
// TickDiff (seams/clock.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "seams/clock.h"

namespace qz {

// A repeating timer whose tick handler runs on the UI thread, from whatever
// pumps the thread's messages. It fires only while enabled with an interval
// above 0. Enabling it or changing its interval starts the countdown anew.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetInterval(uint32_t ms) = 0;
  virtual uint32_t Interval() const = 0;
  // Would the timer fire (enabled with an interval above 0)?
  bool Running() const { return Enabled() && Interval() > 0; }
};

class EventLoop : public TickClock {
 public:
  using Task = std::function<void()>;

  // Waits until a message arrives or `timeout_ms` ends, then dispatches every
  // message that is waiting (posted tasks, timer ticks, window messages).
  // Returns true when something was dispatched. A timeout of 0 only
  // dispatches what is already waiting.
  virtual bool WaitAndDispatch(uint32_t timeout_ms) = 0;

  // Dispatches what is waiting without waiting.
  bool PumpMessages() { return WaitAndDispatch(0); }

  // A request to end the thread's message loop (WM_QUIT) came through one of
  // this loop's pumps. The loop hands it on to the host's own loop; a wait
  // that sees it ends as a cancel ends it.
  virtual bool QuitRequested() const { return false; }

  // Blocks for `ms` milliseconds and dispatches nothing: whatever arrives in
  // the meantime waits for the next pump, in arrival order.
  virtual void Sleep(uint32_t ms) = 0;

  // Queues `task` to run on the UI thread at its next pump. Safe to call from
  // any thread; tasks run in the order they were posted.
  virtual void Post(Task task) = 0;

  // A new timer, disabled, with interval 0. The handler runs on the UI thread
  // while the timer lives; destroying the timer stops it.
  virtual std::unique_ptr<Timer> CreateTimer(Task on_tick) = 0;

  // Waits in slices of at most `slice_ms`, pumping messages, until `done`
  // returns true or `timeout_ms` has passed (measured on this loop's tick).
  // Returns `done()`'s last value.
  bool WaitUntil(const std::function<bool()>& done, uint32_t timeout_ms, uint32_t slice_ms = 10) {
    if (slice_ms == 0) slice_ms = 1;
    uint32_t start = TickCount();
    for (;;) {
      if (done()) return true;
      uint32_t spent = TickDiff(TickCount(), start);
      if (spent >= timeout_ms) return false;
      uint32_t left = timeout_ms - spent;
      WaitAndDispatch(left < slice_ms ? left : slice_ms);
    }
  }
};

}  // namespace qz
