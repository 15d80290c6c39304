// An event loop on virtual time, for tests: waits and pauses move the clock
// instead of taking time, so a ten-second wait costs nothing.
//
// Three kinds of things happen on it:
// - messages: posted tasks (Post, PostAfter) and timer ticks, dispatched only
//   by WaitAndDispatch, in the order they became due (ticks after messages);
// - background work (RunInBackgroundAfter): what another thread or a device
//   does at a virtual time (a read thread receiving a report, a box finishing
//   an answer). It runs as soon as virtual time reaches it, also inside a
//   blocking Sleep, so whatever it posts waits for the next pump in order;
// - timers, which fire at most once per pump however many intervals passed.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "control/event_loop.h"
#include "tests/sim/sim_scheduler.h"
#include "tests/sim/virtual_clock.h"

namespace qz::sim {

class VirtualEventLoop : public EventLoop, public SimScheduler {
 public:
  // A loop with its own clock, starting at `start`.
  explicit VirtualEventLoop(uint32_t start = 1000);
  // A loop on a clock shared with other fakes; the loop notices when someone
  // else advances it.
  explicit VirtualEventLoop(VirtualClock& clock);
  ~VirtualEventLoop() override;
  VirtualEventLoop(const VirtualEventLoop&) = delete;
  VirtualEventLoop& operator=(const VirtualEventLoop&) = delete;

  uint32_t TickCount() override;
  bool WaitAndDispatch(uint32_t timeout_ms) override;
  void Sleep(uint32_t ms) override;
  void Post(Task task) override;
  std::unique_ptr<Timer> CreateTimer(Task on_tick) override;

  // A message that arrives `delay_ms` from now.
  void PostAfter(uint32_t delay_ms, Task task);
  // Work of another thread, run when virtual time reaches now + `delay_ms`.
  void RunInBackgroundAfter(uint32_t delay_ms, Task task) override;
  // Runs the loop for `ms` of virtual time, dispatching as it goes, the way a
  // host's idle message loop would.
  void RunFor(uint32_t ms);

  // A WM_QUIT as the host would post it: the pump that removes it marks the
  // loop's quit request (the Windows loop posts it again for the host).
  void PostQuit() {
    Post([this] { quit_ = true; });
  }
  bool QuitRequested() const override { return quit_; }

  // Virtual milliseconds since the loop was made (does not wrap).
  uint64_t Now() override;
  // Messages due but not yet dispatched.
  std::size_t PendingMessages();
  // Every blocking pause, in order.
  const std::vector<uint32_t>& Sleeps() const { return sleeps_; }
  // How many pumps (WaitAndDispatch calls) dispatched something.
  uint64_t Dispatches() const { return dispatches_; }

 private:
  class VTimer;
  struct Scheduled {
    bool background;
    Task task;
  };
  using Key = std::pair<uint64_t, uint64_t>;  // time, sequence

  void Sync();
  // Moves time to `t`, running background work and queueing messages that
  // come due on the way.
  void AdvanceTo(uint64_t t);
  // Queues messages and runs background work due by now.
  void Collect();
  bool HasDue();
  uint64_t NextEventTime(uint64_t limit);
  bool DispatchDue();

  std::unique_ptr<VirtualClock> own_clock_;
  VirtualClock& clock_;
  uint32_t last_tick_;
  uint64_t now_ = 0;
  uint64_t seq_ = 0;

  std::mutex mutex_;  // guards ready_ and scheduled_ (Post may come from any thread)
  std::deque<Task> ready_;
  std::map<Key, Scheduled> scheduled_;

  uint64_t next_timer_id_ = 1;
  std::map<uint64_t, VTimer*> timers_;

  std::vector<uint32_t> sleeps_;
  uint64_t dispatches_ = 0;
  bool quit_ = false;
};

}  // namespace qz::sim
