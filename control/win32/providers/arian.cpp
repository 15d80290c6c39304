// TQZPOS: Pardakht Novin Arian's purchase, result and cancel methods over
// the exchange steps.
#include "control/providers/arian/arian_exchange.h"
#include "control/providers/common/code_table.h"
#include "control/win32/providers/member_body.h"

namespace qz::win32 {

HRESULT STDMETHODCALLTYPE TQZPOS::PardakhtNovinArian(short DeviceNO, long Amount, short PortNO,
                                                     VARIANT_BOOL* Res) {
  return RequestMember(Res, [&](ProviderCall& call) {
    return ArianPurchase(call.ctx, call.buffer, call.results, DecimalText(Amount), u"", PortNO);
  });
}

HRESULT STDMETHODCALLTYPE TQZPOS::Pardakht_Novin_Arian2(short DeviceNO, BSTR Amount, short PortNO,
                                                        VARIANT_BOOL* Res) {
  return RequestMember(Res, [&](ProviderCall& call) {
    return ArianPurchase2(call.ctx, call.buffer, call.results, FromBstr(Amount), PortNO);
  });
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_Pardakht_Novin_Buy(BSTR* Response_Code, BSTR* Action_Code,
                                                       BSTR* RRN, BSTR* Terminal_ID,
                                                       BSTR* Card_Number,
                                                       BSTR* Transaction_Terminal, BSTR* Date_Time,
                                                       BSTR* Amount, BSTR* Res) {
  return ResultMember({Response_Code, Action_Code, RRN, Terminal_ID, Card_Number,
                       Transaction_Terminal, Date_Time, Amount},
                      Res, &ArianResultMethod);
}

HRESULT TQZPOS::PardakhtNovin_Cancel() { return Cancel(kArianProvider.company); }

}  // namespace qz::win32
