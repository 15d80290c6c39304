#include "tests/win/support/cancel_timer.h"

#include <gtest/gtest.h>

namespace qz::win32::test {

HostCancelTimer::HostCancelTimer(IQZPOS* pos, UINT ms, CancelMethod cancel) : pos_(pos), cancel_(cancel) {
  current_ = this;
  id_ = ::SetTimer(nullptr, 0, ms, &Fire);
}

HostCancelTimer::~HostCancelTimer() {
  if (id_ != 0 && fired_ == 0) ::KillTimer(nullptr, id_);
  if (current_ == this) current_ = nullptr;
}

void CALLBACK HostCancelTimer::Fire(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  HostCancelTimer* timer = current_;
  if (timer == nullptr || timer->id_ != id) return;
  ++timer->fired_;
  EXPECT_EQ((timer->pos_->*timer->cancel_)(), S_OK);
}

}  // namespace qz::win32::test
