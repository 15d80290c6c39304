#include "control/win32/event_loop_win.h"

#include <utility>
#include <vector>

#include "control/win32/window_util.h"

namespace qz::win32 {
namespace {

constexpr UINT kRunTasks = WM_APP + 0x51;

}  // namespace

class WinEventLoop::WinTimer : public Timer {
 public:
  WinTimer(WinEventLoop& loop, UINT_PTR id, Task on_tick)
      : loop_(loop), id_(id), on_tick_(std::move(on_tick)) {
    loop_.timers_[id_] = this;
  }
  ~WinTimer() override {
    if (loop_.Window()) ::KillTimer(loop_.Window(), id_);
    loop_.timers_.erase(id_);
  }
  void SetEnabled(bool enabled) override {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Apply();
  }
  bool Enabled() const override { return enabled_; }
  void SetInterval(uint32_t ms) override {
    if (ms == interval_) return;
    interval_ = ms;
    Apply();
  }
  uint32_t Interval() const override { return interval_; }
  void Fire() {
    Task tick = on_tick_;  // the handler may destroy this timer
    tick();
  }

 private:
  // Setting a timer again with its id restarts its countdown.
  void Apply() {
    if (!loop_.Window()) return;
    if (Running())
      ::SetTimer(loop_.Window(), id_, interval_, nullptr);
    else
      ::KillTimer(loop_.Window(), id_);
  }

  WinEventLoop& loop_;
  UINT_PTR id_;
  Task on_tick_;
  bool enabled_ = false;
  uint32_t interval_ = 0;
};

WinEventLoop::WinEventLoop() : thread_id_(::GetCurrentThreadId()) {
  // Made once the loop is whole; a failure leaves its last error for the
  // caller (Window() is null).
  window_.Reset(CreateHandledWindow(WindowKind::EventLoop, 0, 0, 0, 0, 0, 0, HWND_MESSAGE, this));
}

// The window goes while the loop is whole: its last messages find it so.
WinEventLoop::~WinEventLoop() { window_.Reset(); }

LRESULT WinEventLoop::HandleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kRunTasks) {
    RunTasks();
    return 0;
  }
  if (msg == WM_TIMER) {
    // A tick already queued when its timer was stopped is dropped.
    auto it = timers_.find(static_cast<UINT_PTR>(wp));
    if (it != timers_.end() && it->second->Running()) it->second->Fire();
    return 0;
  }
  return ::DefWindowProcW(hwnd, msg, wp, lp);
}

uint32_t WinEventLoop::TickCount() { return ::GetTickCount(); }

void WinEventLoop::Post(Task task) {
  bool wake;
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    wake = !wake_posted_;
    wake_posted_ = true;
  }
  // One wake-up message at a time: the window runs every task queued by then.
  if (wake && !(Window() && ::PostMessageW(Window(), kRunTasks, 0, 0))) {
    std::lock_guard lock(mutex_);
    wake_posted_ = false;  // the next post or pump takes care of them
  }
}

void WinEventLoop::RunTasks() {
  std::deque<Task> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(tasks_);
    wake_posted_ = false;
  }
  for (Task& task : batch) task();
}

bool WinEventLoop::PumpWaiting() {
  bool any = false;
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Leave it for the host's loop, which must see it to end.
      quit_ = true;
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return any;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
    any = true;
  }
  // Tasks whose wake-up could not be posted (a full queue) run here.
  bool pending;
  {
    std::lock_guard lock(mutex_);
    pending = !tasks_.empty() && !wake_posted_;
  }
  if (pending) {
    RunTasks();
    any = true;
  }
  return any;
}

bool WinEventLoop::WaitAndDispatch(uint32_t timeout_ms) {
  if (quit_) {
    ::Sleep(timeout_ms);
    return false;
  }
  if (PumpWaiting()) return true;
  if (quit_ || timeout_ms == 0) return false;
  DWORD r = ::MsgWaitForMultipleObjectsEx(0, nullptr, timeout_ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  if (r != WAIT_OBJECT_0) return false;
  return PumpWaiting();
}

void WinEventLoop::Sleep(uint32_t ms) { ::Sleep(ms); }

std::unique_ptr<Timer> WinEventLoop::CreateTimer(Task on_tick) {
  return std::make_unique<WinTimer>(*this, next_timer_id_++, std::move(on_tick));
}

}  // namespace qz::win32
