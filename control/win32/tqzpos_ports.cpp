// TQZPOS: the port settings, the cancel methods and the Sadad terminal
// model, over the port transfer's and the providers' state.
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
  return Run([&] {
    CancelProvider(state_.Providers, static_cast<int>(company), state_.Port.StopWait);
  });
}

HRESULT TQZPOS::Sayan_Cancel() { return Cancel(Company::Sayan); }
HRESULT TQZPOS::Asan_Cancel() { return Cancel(Company::Asan); }
HRESULT TQZPOS::Sadad_Cancel() { return Cancel(Company::Sadad); }
HRESULT TQZPOS::Saman_Cancel() { return Cancel(Company::Saman); }
HRESULT TQZPOS::FanAva_Cancel() { return Cancel(Company::Fanava); }
HRESULT TQZPOS::Parsian_Cancel() { return Cancel(Company::Parsian); }
HRESULT TQZPOS::Pasargad_Cancel() { return Cancel(Company::Pasargad); }
HRESULT TQZPOS::BehPardakht_Cancel() { return Cancel(Company::Behpardakht); }
HRESULT TQZPOS::IranKish_Cancel() { return Cancel(Company::IranKish); }
HRESULT TQZPOS::PardakhtNovin_Cancel() { return Cancel(Company::Arian); }
HRESULT TQZPOS::Mabna_Cancel() { return Cancel(Company::Mabna); }
HRESULT TQZPOS::Navaco_Cancel() { return Cancel(Company::Navaco); }

HRESULT TQZPOS::Sadad_POS_Type(short POS_Type) {
  // The terminal model; the purchase speaks models 1 and 2 and sends
  // nothing for any other.
  return Run([&] { state_.Providers.settings.SadadPosType = POS_Type; });
}

}  // namespace qz::win32
