// TQZPOS: Sayan Card's purchase, result and cancel methods over the exchange
// steps.
#include "control/providers/common/code_table.h"
#include "control/providers/sayan/sayan_exchange.h"
#include "control/win32/providers/member_body.h"

namespace qz::win32 {

HRESULT STDMETHODCALLTYPE TQZPOS::Sayan_Buy(short DeviceNO, long Amount, short PortNO,
                                            VARIANT_BOOL* Res) {
  return RequestMember(Res, [&](ProviderCall& call) {
    // The amount goes on as its decimal text, so this and Sayan_Buy2 reach SayanPurchase the same
    // way; the port number is passed as given.
    return SayanPurchase(call.ctx, call.buffer, call.results, DecimalText(Amount), PortNO);
  });
}

HRESULT STDMETHODCALLTYPE TQZPOS::Sayan_Buy2(short DeviceNO, BSTR Amount, short Port_NO,
                                             VARIANT_BOOL* Res) {
  return RequestMember(Res, [&](ProviderCall& call) {
    // The host's amount text is passed on unconverted.
    return SayanPurchase(call.ctx, call.buffer, call.results, FromBstr(Amount), Port_NO);
  });
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_SayanCard_Buy(BSTR* Response_Code, BSTR* RRN,
                                                  BSTR* Trace_Number, BSTR* Date_Time, BSTR* Res) {
  // The four texts, in this parameter order, are filled by SayanResultMethod, and Res takes the
  // result text.
  return ResultMember({Response_Code, RRN, Trace_Number, Date_Time}, Res, &SayanResultMethod);
}

// Cancellation goes through the control's shared Cancel, keyed by the company from kSayanProvider.
HRESULT TQZPOS::Sayan_Cancel() { return Cancel(kSayanProvider.company); }

}  // namespace qz::win32
