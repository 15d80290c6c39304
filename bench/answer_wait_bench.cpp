// CPU time of a 10-second answer wait on a HID box that never answers, on a
// real-time event loop that sleeps until a message or a timer is due (as the
// Windows loop does in MsgWaitForMultipleObjectsEx), with the feature box's
// poll timer ticking once a second. Prints the wall time, the process CPU
// time and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "control/bridge_exchange.h"
#include "control/providers/code_table.h"

namespace qz {
namespace {

using Clock = std::chrono::steady_clock;

class RealTimeLoop : public EventLoop {
 public:
  uint32_t TickCount() override {
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count());
  }
  bool WaitAndDispatch(uint32_t timeout_ms) override {
    const auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::unique_lock lock(mutex_);
    for (;;) {
      if (!tasks_.empty()) {
        Task t = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        t();
        return true;
      }
      auto due = until;
      for (auto& [id, timer] : timers_)
        if (timer->Running() && timer->next < due) due = timer->next;
      if (due < until || due == until) {
        for (auto& [id, timer] : timers_) {
          if (timer->Running() && timer->next <= Clock::now()) {
            timer->next = Clock::now() + std::chrono::milliseconds(timer->Interval());
            Task tick = timer->on_tick;
            lock.unlock();
            tick();
            return true;
          }
        }
      }
      if (Clock::now() >= until) return false;
      wake_.wait_until(lock, due);
    }
  }
  void Sleep(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  void Post(Task task) override {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
  }
  class RtTimer : public Timer {
   public:
    RtTimer(RealTimeLoop& loop, Task tick) : loop_(loop), on_tick(std::move(tick)) {}
    ~RtTimer() override { loop_.timers_.erase(this); }
    void SetEnabled(bool e) override {
      enabled_ = e;
      next = Clock::now() + std::chrono::milliseconds(interval_);
    }
    bool Enabled() const override { return enabled_; }
    void SetInterval(uint32_t ms) override {
      interval_ = ms;
      next = Clock::now() + std::chrono::milliseconds(interval_);
    }
    uint32_t Interval() const override { return interval_; }
    RealTimeLoop& loop_;
    Task on_tick;
    Clock::time_point next;

   private:
    bool enabled_ = false;
    uint32_t interval_ = 0;
  };
  std::unique_ptr<Timer> CreateTimer(Task on_tick) override {
    auto t = std::make_unique<RtTimer>(*this, std::move(on_tick));
    timers_[t.get()] = t.get();
    return t;
  }

 private:
  const Clock::time_point start_ = Clock::now();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> tasks_;
  std::map<RtTimer*, RtTimer*> timers_;
};

class NoClock : public LocalClock {
 public:
  LocalDateTime Now() override { return {}; }
  ClockTexts NowTexts() override { return {}; }
};

// A wait that gets no answer converts no text.
class UnusedCodePage : public CodePage {
 public:
  std::u16string ToUnicode(std::string_view) override { return {}; }
  std::string FromUnicode(std::u16string_view) override { return {}; }
};

void BM_TenSecondHidWait(benchmark::State& state) {
  for (auto _ : state) {
    RealTimeLoop loop;
    PortState port;
    SelectionState selection;
    selection.HidSelected = true;
    HidLinkState hid_state;
    // The feature box's poll timer: one read a second, which finds nothing.
    auto poll = loop.CreateTimer([&] { hid_state.FrameArrived = true; });
    poll->SetInterval(1000);
    poll->SetEnabled(true);
    NoClock clock;
    UnusedCodePage unused;
    const std::clock_t cpu0 = std::clock();
    const auto wall0 = Clock::now();
    const AnswerParser parse = [](std::string_view) { return ParseOutcome{u"x", false}; };
    std::u16string text;
    {
      BridgeExchange ctx({port, selection, hid_state, nullptr, nullptr, loop, unused, clock, nullptr});
      text = ctx.PollAnswer("SADAD", 10000, parse);
    }
    const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
    const double cpu = static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
    state.counters["wall_s"] = wall;
    state.counters["cpu_s"] = cpu;
    state.counters["cpu_percent_of_one_core"] = wall > 0 ? 100.0 * cpu / wall : 0;
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_TenSecondHidWait)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qz

BENCHMARK_MAIN();
