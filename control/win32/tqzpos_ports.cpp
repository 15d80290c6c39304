// TQZPOS: the port settings, the cancel methods and the Sadad terminal
// model, over the port transfer's and the providers' state.
#include "control/links/port_transfer.h"
#include "control/providers/arian/arian_provider.h"
#include "control/providers/asan/asan_provider.h"
#include "control/providers/behpardakht/behpardakht_provider.h"
#include "control/providers/common/companies.h"
#include "control/providers/fanava/fanava_provider.h"
#include "control/providers/irankish/irankish_provider.h"
#include "control/providers/mabna/mabna_provider.h"
#include "control/providers/navaco/navaco_provider.h"
#include "control/providers/parsian/parsian_provider.h"
#include "control/providers/pasargad/pasargad_provider.h"
#include "control/providers/sadad/sadad_provider.h"
#include "control/providers/saman/saman_provider.h"
#include "control/providers/sayan/sayan_provider.h"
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

HRESULT TQZPOS::Sayan_Cancel() { return Cancel(kSayanProvider.company); }
HRESULT TQZPOS::Asan_Cancel() { return Cancel(kAsanProvider.company); }
HRESULT TQZPOS::Sadad_Cancel() { return Cancel(kSadadProvider.company); }
HRESULT TQZPOS::Saman_Cancel() { return Cancel(kSamanProvider.company); }
HRESULT TQZPOS::FanAva_Cancel() { return Cancel(kFanavaProvider.company); }
HRESULT TQZPOS::Parsian_Cancel() { return Cancel(kParsianProvider.company); }
HRESULT TQZPOS::Pasargad_Cancel() { return Cancel(kPasargadProvider.company); }
HRESULT TQZPOS::BehPardakht_Cancel() { return Cancel(kBehpardakhtProvider.company); }
HRESULT TQZPOS::IranKish_Cancel() { return Cancel(kIranKishProvider.company); }
HRESULT TQZPOS::PardakhtNovin_Cancel() { return Cancel(kArianProvider.company); }
HRESULT TQZPOS::Mabna_Cancel() { return Cancel(kMabnaProvider.company); }
HRESULT TQZPOS::Navaco_Cancel() { return Cancel(kNavacoProvider.company); }

HRESULT TQZPOS::Sadad_POS_Type(short POS_Type) {
  // The terminal model; the purchase speaks models 1 and 2 and sends
  // nothing for any other.
  return Run([&] { state_.Providers.Of<SadadSlots>().pos_type = POS_Type; });
}

}  // namespace qz::win32
