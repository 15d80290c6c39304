/*
 * Ties Win32 thread timers, which carry no pointer of their own, to HostTimer objects through a
 * process-wide map keyed by timer id. The shared static Fire callback looks the id up and runs the
 * owner's action. Stop and the destructor both kill the timer and drop its entry, so any tick
 * still queued afterwards finds nothing. HostCancelTimer wraps a one-shot timer whose action calls
 * a cancel method and expects S_OK.
 */
#include "tests/win/support/cancel_timer.h"

#include <gtest/gtest.h>

#include <map>

namespace qz::win32::test {

namespace {

// The timers that run, by their thread timer's id.
std::map<UINT_PTR, HostTimer*>& Running() {
  static std::map<UINT_PTR, HostTimer*> timers;
  return timers;
}

}  // namespace

HostTimer::HostTimer(UINT ms, std::function<void()> action, bool repeat)
    : action_(std::move(action)), repeat_(repeat) {
  // With no window, SetTimer ignores the id argument and returns a new one; zero means it failed,
  // and the object then stays out of the map with started() false.
  id_ = ::SetTimer(nullptr, 0, ms, &Fire);
  if (id_) Running()[id_] = this;
}

HostTimer::~HostTimer() { Stop(); }

void HostTimer::Stop() {
  if (!id_) return;
  ::KillTimer(nullptr, id_);
  Running().erase(id_);
  id_ = 0;
}

void CALLBACK HostTimer::Fire(HWND, UINT, UINT_PTR id, DWORD) {
  const auto it = Running().find(id);
  // An id with no owner is killed again so it stops ticking.
  if (it == Running().end()) {
    ::KillTimer(nullptr, id);
    return;
  }
  HostTimer* timer = it->second;
  // A tick dispatched from a message loop that the action itself pumps is dropped here rather than
  // re-entering the action.
  if (timer->running_) return;
  // A one-shot timer is stopped before its action runs, so no second tick can arrive while the
  // action pumps messages.
  if (!timer->repeat_) timer->Stop();
  ++timer->fired_;
  timer->running_ = true;
  timer->action_();
  timer->running_ = false;
}

HostCancelTimer::HostCancelTimer(IQZPOS* pos, UINT ms, CancelMethod cancel)
    : timer_(ms, [pos, cancel] { EXPECT_EQ((pos->*cancel)(), S_OK); }) {}

}  // namespace qz::win32::test
