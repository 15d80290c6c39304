// TQZPOS: the port settings and the body of the providers' cancel methods,
// over the port transfer's and the providers' state.
#include "control/links/port_transfer.h"
#include "control/providers/common/companies.h"
#include "control/state.h"
#include "control/win32/tqzpos.h"

namespace qz::win32 {

HRESULT TQZPOS::Set_Baud(long Port1_BaudRate, long Port2_BaudRate, long Port3_BaudRate,
                         VARIANT_BOOL* Res) {
  return Run([&] {
    CheckOutPointer(Res);
    // Stored as given, without a check.
    *Res = ToVariantBool(state_.Port.PortBaud.Set(Port1_BaudRate, Port2_BaudRate, Port3_BaudRate));
  });
}

// A cancel asks the running answer wait to stop and sets the provider's
// done flag; it sends nothing.
HRESULT TQZPOS::Cancel(Company company) {
  return Run(
      [&] { CancelProvider(state_.Providers, static_cast<int>(company), state_.Port.StopWait); });
}

}  // namespace qz::win32
