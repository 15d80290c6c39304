/*
 * Runs tasks and timers on virtual time. now_ is a 64-bit count that Sync grows from the
 * differences between readings of the clock. scheduled_ is ordered by time, then sequence, and
 * holds delayed messages and background work. Collect moves the due items into ready_, or runs
 * them if they are background work. DispatchDue runs the ready tasks and then fires due timers,
 * while WaitAndDispatch moves time forward to the next event until something is due or the
 * deadline passes. Each VTimer registers itself in timers_ by id while it exists.
 */
#include "tests/sim/virtual_event_loop.h"

#include <algorithm>

namespace qz::sim {

class VirtualEventLoop::VTimer : public Timer {
 public:
  VTimer(VirtualEventLoop& loop, uint64_t id, Task on_tick)
      : loop_(loop), id_(id), on_tick_(std::move(on_tick)) {
    loop_.timers_[id_] = this;
  }
  // Deregistering on destruction keeps the loop from reaching a destroyed timer.
  ~VTimer() override { loop_.timers_.erase(id_); }

  void SetEnabled(bool enabled) override {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // Enabling the timer or changing its interval restarts the countdown from now: an interval of
    // 500 at now 2000 makes it due at 2500.
    Restart();
  }
  bool Enabled() const override { return enabled_; }
  void SetInterval(uint32_t ms) override {
    if (ms == interval_) return;
    interval_ = ms;
    Restart();
  }
  uint32_t Interval() const override { return interval_; }

  bool Due(uint64_t now) const { return Running() && due_ <= now; }
  uint64_t DueTime() const { return due_; }
  void Fire() {
    // The next due time counts from the moment of firing, not from the old due time, so intervals
    // that were missed collapse into one tick.
    due_ = loop_.Now() + interval_;
    Task tick = on_tick_;  // the handler may destroy this timer
    tick();
  }

 private:
  void Restart() { due_ = loop_.Now() + interval_; }

  VirtualEventLoop& loop_;
  uint64_t id_;
  Task on_tick_;
  bool enabled_ = false;
  uint32_t interval_ = 0;
  uint64_t due_ = 0;
};

VirtualEventLoop::VirtualEventLoop(uint32_t start)
    : own_clock_(std::make_unique<VirtualClock>(start)),
      clock_(*own_clock_),
      last_tick_(clock_.TickCount()) {}

VirtualEventLoop::VirtualEventLoop(VirtualClock& clock)
    : clock_(clock), last_tick_(clock.TickCount()) {}

VirtualEventLoop::~VirtualEventLoop() = default;

void VirtualEventLoop::Sync() {
  uint32_t t = clock_.TickCount();
  now_ += TickDiff(t, last_tick_);
  last_tick_ = t;
}

uint64_t VirtualEventLoop::Now() {
  Sync();
  return now_;
}

uint32_t VirtualEventLoop::TickCount() {
  Sync();
  return last_tick_;
}

void VirtualEventLoop::Post(Task task) {
  std::lock_guard lock(mutex_);
  ready_.push_back(std::move(task));
}

void VirtualEventLoop::PostAfter(uint32_t delay_ms, Task task) {
  uint64_t at = Now() + delay_ms;
  std::lock_guard lock(mutex_);
  // seq_ breaks ties, so items due at the same time keep the order in which they were posted.
  scheduled_.emplace(Key{at, seq_++}, Scheduled{false, std::move(task)});
}

void VirtualEventLoop::RunInBackgroundAfter(uint32_t delay_ms, Task task) {
  uint64_t at = Now() + delay_ms;
  std::lock_guard lock(mutex_);
  scheduled_.emplace(Key{at, seq_++}, Scheduled{true, std::move(task)});
}

std::unique_ptr<Timer> VirtualEventLoop::CreateTimer(Task on_tick) {
  return std::make_unique<VTimer>(*this, next_timer_id_++, std::move(on_tick));
}

std::size_t VirtualEventLoop::PendingMessages() {
  Collect();
  std::lock_guard lock(mutex_);
  return ready_.size();
}

void VirtualEventLoop::Collect() {
  Sync();
  for (;;) {
    Scheduled item;
    {
      std::lock_guard lock(mutex_);
      auto it = scheduled_.begin();
      // Only items due at or before now_ are taken; the map's order makes the first item the
      // earliest.
      if (it == scheduled_.end() || it->first.first > now_) return;
      item = std::move(it->second);
      scheduled_.erase(it);
      if (!item.background) {
        ready_.push_back(std::move(item.task));
        continue;
      }
    }
    // The task runs outside the lock because a Post from inside it would lock the non-recursive
    // mutex_ again.
    item.task();  // background work runs outside the lock; it may post
  }
}

void VirtualEventLoop::AdvanceTo(uint64_t t) {
  for (;;) {
    Collect();
    uint64_t next;
    {
      std::lock_guard lock(mutex_);
      auto it = scheduled_.begin();
      // Time steps to the earlier of the target and the next scheduled item. From now 1000 with an
      // item at 1200, AdvanceTo(1500) stops at 1200, collects the item, then goes on to 1500.
      next = (it == scheduled_.end()) ? t : std::min(t, it->first.first);
    }
    if (next > now_) {
      uint64_t step = next - now_;
      clock_.Advance(static_cast<uint32_t>(step));
      // Resetting last_tick_ keeps the next Sync from counting this step a second time.
      last_tick_ = clock_.TickCount();
      now_ = next;
    }
    if (now_ >= t) {
      // This final Collect takes the items due exactly at t.
      Collect();
      return;
    }
  }
}

bool VirtualEventLoop::HasDue() {
  Collect();
  {
    std::lock_guard lock(mutex_);
    if (!ready_.empty()) return true;
  }
  for (auto& [id, timer] : timers_)
    if (timer->Due(now_)) return true;
  return false;
}

uint64_t VirtualEventLoop::NextEventTime(uint64_t limit) {
  uint64_t next = limit;
  {
    std::lock_guard lock(mutex_);
    if (!scheduled_.empty()) next = std::min(next, scheduled_.begin()->first.first);
  }
  for (auto& [id, timer] : timers_)
    if (timer->Running()) next = std::min(next, std::max(timer->DueTime(), now_));
  return next;
}

bool VirtualEventLoop::DispatchDue() {
  Collect();
  std::size_t count;
  {
    std::lock_guard lock(mutex_);
    count = ready_.size();
  }
  bool any = false;
  // Only what was waiting when the pump began: a task that posts again is
  // dispatched by the next pump.
  for (std::size_t i = 0; i < count; ++i) {
    Task task;
    {
      std::lock_guard lock(mutex_);
      if (ready_.empty()) break;
      task = std::move(ready_.front());
      ready_.pop_front();
    }
    task();
    any = true;
  }
  // The ids are gathered first because firing a timer may create or destroy timers and so change
  // timers_.
  std::vector<uint64_t> due;
  for (auto& [id, timer] : timers_)
    if (timer->Due(now_)) due.push_back(id);
  for (uint64_t id : due) {
    auto it = timers_.find(id);  // an earlier tick may have destroyed it
    // Now() re-syncs with the clock, since an earlier task may have moved it.
    if (it == timers_.end() || !it->second->Due(Now())) continue;
    it->second->Fire();
    any = true;
  }
  if (any) ++dispatches_;
  return any;
}

bool VirtualEventLoop::WaitAndDispatch(uint32_t timeout_ms) {
  uint64_t deadline = Now() + timeout_ms;
  for (;;) {
    // One pump is dispatched per call, even if more becomes due later.
    if (HasDue()) return DispatchDue();
    if (now_ >= deadline) return false;
    // With nothing due, the loop jumps straight to the next event, or to the deadline when there
    // is none.
    AdvanceTo(NextEventTime(deadline));
  }
}

void VirtualEventLoop::Sleep(uint32_t ms) {
  sleeps_.push_back(ms);
  // A pause runs background work on the way but dispatches no messages.
  AdvanceTo(Now() + ms);
}

void VirtualEventLoop::RunFor(uint32_t ms) {
  uint64_t end = Now() + ms;
  while (Now() < end) WaitAndDispatch(static_cast<uint32_t>(end - now_));
  PumpMessages();
}

}  // namespace qz::sim
