// Answer waits on a real-time event loop that sleeps until a message or a
// timer is due (as the Windows loop does in MsgWaitForMultipleObjectsEx):
// - the CPU time of a 10-second answer wait on a HID box that never answers,
//   with the feature box's poll timer ticking once a second: the wall time,
//   the process CPU time and their ratio;
// - how long a Sadad purchase (model 2, one exchange) takes to return once
//   the last frame of the terminal's answer has reached the control, through
//   a simulated feature-report box (read by its poll timer) and through a
//   report-model box (input reports handed over by a device thread), both
//   doing their work on a thread of their own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "control/exchange/bridge_exchange.h"
#include "control/providers/common/code_table.h"
#include "control/providers/common/companies.h"
#include "control/providers/sadad/sadad_exchange.h"
#include "tests/sim/fixed_local_clock.h"
#include "tests/sim/hid_boxes.h"
#include "tests/sim/iconv_codepage.h"
#include "tests/sim/terminals/sadad_terminal.h"
#include "tests/sim/sim_scheduler.h"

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
      BridgeExchange ctx(
          {port, selection, hid_state, nullptr, nullptr, loop, unused, clock, nullptr});
      text = ctx.PollAnswer(WaitTag{"SADAD"}, 10000, parse);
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

// The storage path of a report-model box that also shows a storage volume:
// port messages go to the box's request file, answers come back as reports.
class BoxStorageSide : public StorageChannel {
 public:
  explicit BoxStorageSide(sim::SimReportBox& box) : box_(box) {}
  bool SendPortMessage(std::string_view port_message) override {
    return box_.TakeStoragePortMessage(port_message);
  }
  std::string PollReply() override { return {}; }

 private:
  sim::SimReportBox& box_;
};

enum BoxModel : int64_t { kFeatureBox = 0, kReportBox = 1 };

// The feature box's poll timer reads one report every 100 ms (in place of its
// 1000 ms) to keep the run short. The terminal answers after the second
// argument's milliseconds: 50 ms puts the answer inside the purchase's
// blocking 1000 ms pause after the request (a report-model box's reports then
// wait in the UI thread's queue until the pause ends), 1200 ms after it (the
// figure is then the loop's own wake-up and the parse).
constexpr int32_t kFeaturePollMs = 100;

void BM_SadadLastAnswerFrameToReturn(benchmark::State& state) {
  const bool feature = state.range(0) == kFeatureBox;
  const auto terminal_delay_ms = static_cast<uint32_t>(state.range(1));
  state.SetLabel(std::string(feature ? "feature box, poll timer" : "report box, input reports") +
                 ", terminal " + std::to_string(terminal_delay_ms) + " ms");
  for (auto _ : state) {
    RealTimeLoop loop;  // outlives the device thread, which posts to it
    sim::ThreadScheduler device_thread;
    PortState port;
    SelectionState selection;
    HidLinkState hid_state;
    ProviderResults results;
    results.Of<SadadSlots>().pos_type = 2;
    HidLink link(hid_state, selection, loop);
    sim::SimHidController controller(loop);
    sim::SimSadadTerminal terminal(2);

    auto feature_box = std::make_shared<sim::SimFeatureBox>(device_thread);
    auto report_box = std::make_shared<sim::SimReportBox>(device_thread);
    BoxStorageSide storage(*report_box);
    sim::SimHidDevice* device = nullptr;
    if (feature) {
      feature_box->logic.Connect(terminal);
      feature_box->logic.faults.delay_ms = terminal_delay_ms;
      controller.Plug(feature_box);
      loop.PumpMessages();
      if (!link.OpenHidByVidPid(1, kFeatureBoxVendorId, kFeatureBoxProductId, controller)) {
        state.SkipWithError("the feature box did not open");
        break;
      }
      link.Check_Interval(kFeaturePollMs);
      device = feature_box.get();
    } else {
      report_box->logic.Connect(terminal);
      report_box->logic.faults.delay_ms = terminal_delay_ms;
      controller.Plug(report_box);
      loop.PumpMessages();
      // Selected as the device discovery selects it.
      if (!report_box->CheckOut()) {
        state.SkipWithError("the report box could not be checked out");
        break;
      }
      link.HookDataHandler(*report_box);
      selection.CurrentHidDevice = report_box;
      selection.HidSelected = true;
      selection.FeatureMode = false;
      device = report_box.get();
    }
    selection.DeviceReady = true;

    sim::IconvCodePage codepage("CP1256");
    sim::FixedLocalClock clock;
    BridgeExchange ctx({port, selection, hid_state, &link, feature ? nullptr : &storage, loop,
                        codepage, clock, nullptr});
    const auto begun = Clock::now();
    const bool ok =
        SadadPurchase(ctx, port.MessageBuffer, results, SadadBuyArgs(1500, 7, 1, 1), true);
    const auto returned = Clock::now();
    device_thread.Drain();
    const auto last_frame = device->LastReportOut();

    if (!ok || results.Of<SadadSlots>().last_text != kSadadSuccessText ||
        last_frame == Clock::time_point()) {
      state.SkipWithError("the purchase was not answered");
      break;
    }
    using Ms = std::chrono::duration<double, std::milli>;
    state.counters["last_frame_to_return_ms"] = Ms(returned - last_frame).count();
    state.counters["purchase_ms"] = Ms(returned - begun).count();
    state.counters["reports_in"] =
        feature ? feature_box->gets : report_box->input_reports_delivered.load();
  }
}
BENCHMARK(BM_SadadLastAnswerFrameToReturn)
    ->ArgNames({"box", "terminal_ms"})
    ->Args({kFeatureBox, 50})
    ->Args({kReportBox, 50})
    ->Args({kFeatureBox, 1200})
    ->Args({kReportBox, 1200})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qz

BENCHMARK_MAIN();
