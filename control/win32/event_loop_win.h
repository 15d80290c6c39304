// The UI thread's event loop on Windows: waits block in
// MsgWaitForMultipleObjectsEx until a message arrives (so a wait costs no
// CPU), then PeekMessage dispatches everything waiting. Posted tasks and
// timers go through a message-only window of the loop's own (of the class
// WindowKind::EventLoop), so the host's message loop runs them too.
//
// Make the loop on the UI thread; it must outlive every thread that posts to
// it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "control/event_loop.h"
#include "control/win32/window_util.h"

namespace qz::win32 {

class WinEventLoop : public EventLoop, private WindowHandler {
 public:
  WinEventLoop();
  ~WinEventLoop() override;
  WinEventLoop(const WinEventLoop&) = delete;
  WinEventLoop& operator=(const WinEventLoop&) = delete;

  uint32_t TickCount() override;
  bool WaitAndDispatch(uint32_t timeout_ms) override;
  void Sleep(uint32_t ms) override;
  void Post(Task task) override;
  std::unique_ptr<Timer> CreateTimer(Task on_tick) override;

  // A WM_QUIT came through a pump. It is posted again for the host's own
  // loop; from then on waits only pass their time and dispatch nothing.
  bool QuitRequested() const override { return quit_; }
  HWND Window() const { return window_.Get(); }

 private:
  class WinTimer;
  LRESULT HandleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;
  bool PumpWaiting();
  void RunTasks();

  UniqueWindow window_;
  DWORD thread_id_ = 0;
  bool quit_ = false;

  std::mutex mutex_;  // guards tasks_ and wake_posted_
  std::deque<Task> tasks_;
  bool wake_posted_ = false;

  UINT_PTR next_timer_id_ = 1;
  std::map<UINT_PTR, WinTimer*> timers_;
};

}  // namespace qz::win32
