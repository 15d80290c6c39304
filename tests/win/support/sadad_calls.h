// Sadad calls that several Windows suites make on a control: reading a
// purchase's result back through R_Sadad_Buy.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "QZTALLIX_h.h"
#include "tests/win/support/cancel_timer.h"
#include "tests/win/support/host_texts.h"

namespace qz::win32::test {

// R_Sadad_Buy's eleven in-out texts, in order.
enum SadadField {
  kResponseCode,
  kAmount,
  kCardNumber,
  kProcessingCode,
  kTransactionNumber,
  kRrn,
  kApprovalCode,
  kTransactionDate,
  kTransactionTime,
  kMerchantId,
  kTerminalId,
  kFieldCount
};

using SadadResult = ResultCall<kFieldCount>;

// R_Sadad_Buy with each in-out text starting as "host".
SadadResult ReadSadadResult(IQZPOS* pos);

// Checks a result read back after the simulated terminal's success answer
// (tests/sim/terminals/sadad_terminal.h) to a purchase of this amount (the
// answer's 13-digit amount field).
void ExpectTerminalSuccess(const SadadResult& r, const std::u16string& amount);

}  // namespace qz::win32::test
