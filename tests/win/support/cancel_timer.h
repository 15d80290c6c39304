// The host's timer that cancels a waiting purchase from the message loop,
// as a cashier's cancel button does.
#pragma once

#include <windows.h>

#include "QZTALLIX_h.h"

namespace qz::win32::test {

// A provider's cancel method of IQZPOS.
using CancelMethod = HRESULT (STDMETHODCALLTYPE IQZPOS::*)();

// A thread timer of the host that calls `cancel` on `pos` once, `ms` after
// it is made, when the thread's messages are pumped. One at a time; it is
// killed with its owner if it has not fired by then.
class HostCancelTimer {
 public:
  HostCancelTimer(IQZPOS* pos, UINT ms, CancelMethod cancel = &IQZPOS::Sadad_Cancel);
  ~HostCancelTimer();
  HostCancelTimer(const HostCancelTimer&) = delete;
  HostCancelTimer& operator=(const HostCancelTimer&) = delete;

  bool started() const { return id_ != 0; }
  int fired() const { return fired_; }

 private:
  static void CALLBACK Fire(HWND, UINT, UINT_PTR id, DWORD);
  static inline HostCancelTimer* current_ = nullptr;

  IQZPOS* pos_;
  CancelMethod cancel_;
  UINT_PTR id_ = 0;
  int fired_ = 0;
};

}  // namespace qz::win32::test
