// TQZPOS: Saman Kish's purchase, result and cancel methods over the exchange
// steps.
#include "control/providers/saman/saman_exchange.h"
#include "control/win32/providers/member_body.h"

namespace qz::win32 {

// DeviceNO is passed into SamanBuyArgs along with the integer Amount and Factor_NO. Date and
// Customer are texts.
HRESULT TQZPOS::SamanKish_Buy(short DeviceNO, long Amount, BSTR Date, short Factor_NO,
                              BSTR Customer, short PortNO, VARIANT_BOOL* Res) {
  return RequestMember(Res, [&](ProviderCall& call) {
    return SamanPurchase(
        call.ctx, call.buffer, call.results,
        SamanBuyArgs(DeviceNO, Amount, FromBstr(Date), Factor_NO, FromBstr(Customer), PortNO));
  });
}

// Amount and Factor_NO are texts here; DeviceNO is still passed as a short.
HRESULT TQZPOS::SamanKish_Buy2(short DeviceNO, BSTR Amount, BSTR Date, BSTR Factor_NO,
                               BSTR Customer, short PortNO, VARIANT_BOOL* Res) {
  return RequestMember(Res, [&](ProviderCall& call) {
    return SamanPurchase(call.ctx, call.buffer, call.results,
                         SamanBuy2Args(DeviceNO, FromBstr(Amount), FromBstr(Date),
                                       FromBstr(Factor_NO), FromBstr(Customer), PortNO));
  });
}

// Eleven in-out texts. A null pointer among them or in Res fails with E_POINTER before
// SamanResultMethod runs.
HRESULT TQZPOS::R_Samankish_Buy(BSTR* TransactionID, BSTR* Affected_Amount, BSTR* Amount,
                                BSTR* Trace_Number, BSTR* RRN, BSTR* CardNumber, BSTR* TerminalID,
                                BSTR* Response_Code, BSTR* Date_Time, BSTR* BatchNumber, BSTR* SN,
                                BSTR* Res) {
  return ResultMember({TransactionID, Affected_Amount, Amount, Trace_Number, RRN, CardNumber,
                       TerminalID, Response_Code, Date_Time, BatchNumber, SN},
                      Res, &SamanResultMethod);
}

// Returns Cancel's HRESULT for Saman Kish's company unchanged.
HRESULT TQZPOS::Saman_Cancel() { return Cancel(kSamanProvider.company); }

}  // namespace qz::win32
