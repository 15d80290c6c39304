// Sadad calls that several Windows suites make on a control: reading a
// purchase's result back through R_Sadad_Buy, and the host's timer that
// cancels a waiting purchase from the message loop.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "QZTALLIX_h.h"

namespace qz::win32::test {

// R_Sadad_Buy's eleven in-out texts, in order.
enum SadadField {
  kResponseCode, kAmount, kCardNumber, kProcessingCode, kTransactionNumber, kRrn,
  kApprovalCode, kTransactionDate, kTransactionTime, kMerchantId, kTerminalId, kFieldCount
};

struct SadadResult {
  HRESULT hr = E_FAIL;
  std::u16string res;
  std::array<std::u16string, kFieldCount> fields;
};

// R_Sadad_Buy with each in-out text starting as "host".
SadadResult ReadSadadResult(IQZPOS* pos);

// Checks a result read back after the simulated terminal's success answer
// (tests/sim/terminals/sadad_terminal.h) to a purchase of this amount (the
// answer's 13-digit amount field).
void ExpectTerminalSuccess(const SadadResult& r, const std::u16string& amount);

// A thread timer of the host that calls Sadad_Cancel on `pos` once, `ms`
// after it is made, when the thread's messages are pumped (as a cashier's
// cancel button does while a purchase waits). One at a time; it is killed
// with its owner if it has not fired by then.
class SadadCancelTimer {
 public:
  SadadCancelTimer(IQZPOS* pos, UINT ms);
  ~SadadCancelTimer();
  SadadCancelTimer(const SadadCancelTimer&) = delete;
  SadadCancelTimer& operator=(const SadadCancelTimer&) = delete;

  bool started() const { return id_ != 0; }
  int fired() const { return fired_; }

 private:
  static void CALLBACK Fire(HWND, UINT, UINT_PTR id, DWORD);
  static inline SadadCancelTimer* current_ = nullptr;

  IQZPOS* pos_;
  UINT_PTR id_ = 0;
  int fired_ = 0;
};

}  // namespace qz::win32::test
