// The host's timers: work that a host's timer or button does from the
// message loop while the control waits, a cashier's cancel button among it.
#pragma once

#include <windows.h>

#include <functional>

#include "QZTALLIX_h.h"

namespace qz::win32::test {

// A thread timer of the host that runs `action` when the thread's messages
// are pumped: once, `ms` after it is made, or, when `repeat`, every `ms`
// until it goes (a tick that comes while the action runs is skipped). It is
// killed with its owner.
class HostTimer {
 public:
  HostTimer(UINT ms, std::function<void()> action, bool repeat = false);
  ~HostTimer();
  HostTimer(const HostTimer&) = delete;
  HostTimer& operator=(const HostTimer&) = delete;

  bool started() const { return id_ != 0; }
  int fired() const { return fired_; }
  // No more ticks.
  void Stop();

 private:
  static void CALLBACK Fire(HWND, UINT, UINT_PTR id, DWORD);

  std::function<void()> action_;
  bool repeat_;
  UINT_PTR id_ = 0;
  int fired_ = 0;
  bool running_ = false;
};

// A provider's cancel method of IQZPOS.
using CancelMethod = HRESULT (STDMETHODCALLTYPE IQZPOS::*)();

// The host's timer that calls `cancel` on `pos` once, `ms` after it is made.
class HostCancelTimer {
 public:
  HostCancelTimer(IQZPOS* pos, UINT ms, CancelMethod cancel = &IQZPOS::Sadad_Cancel);

  bool started() const { return timer_.started(); }
  int fired() const { return timer_.fired(); }

 private:
  HostTimer timer_;
};

}  // namespace qz::win32::test
