// TQZPOS: Sadad's purchase, result and cancel methods over the exchange
// steps, and its terminal model.
#include "control/providers/sadad/sadad_exchange.h"
#include "control/win32/providers/member_body.h"

namespace qz::win32 {

HRESULT TQZPOS::Sadad_Buy(short DeviceNO, long Amount, short FactorNO, short MessageID,
                          short PortNO, VARIANT_BOOL* Res) {
  return RequestMember(Res, [&](ProviderCall& call) {
    // The last argument is true in this integer form and false in Sadad_Buy2. Otherwise both
    // purchases share SadadPurchase.
    return SadadPurchase(call.ctx, call.buffer, call.results,
                         SadadBuyArgs(Amount, FactorNO, MessageID, PortNO), true);
  });
}

// Amount, FactorNO and MessageID are passed as texts, with the final flag false.
HRESULT TQZPOS::Sadad_Buy2(short DeviceNO, BSTR Amount, BSTR FactorNO, BSTR MessageID, short PortNO,
                           VARIANT_BOOL* Res) {
  return RequestMember(Res, [&](ProviderCall& call) {
    return SadadPurchase(
        call.ctx, call.buffer, call.results,
        SadadBuy2Args(FromBstr(Amount), FromBstr(FactorNO), FromBstr(MessageID), PortNO), false);
  });
}

// Eleven in-out texts. SadadResultMethod's texts and result replace the caller's only if it
// completes.
HRESULT TQZPOS::R_Sadad_Buy(BSTR* Response_Code, BSTR* Amount, BSTR* Card_Number,
                            BSTR* Proccessing_Code, BSTR* Transaction_Number, BSTR* RRN,
                            BSTR* Approval_Code, BSTR* Transaction_Date, BSTR* Transaction_Time,
                            BSTR* Merchant_ID, BSTR* Terminal_ID, BSTR* Res) {
  return ResultMember(
      {Response_Code, Amount, Card_Number, Proccessing_Code, Transaction_Number, RRN, Approval_Code,
       Transaction_Date, Transaction_Time, Merchant_ID, Terminal_ID},
      Res, &SadadResultMethod);
}

// Returns Cancel's HRESULT for Sadad's company unchanged.
HRESULT TQZPOS::Sadad_Cancel() { return Cancel(kSadadProvider.company); }

// Writes into SadadSlots inside state_.Providers, the list each request member passes as
// call.results. There is no Res, so only the HRESULT reports a failure.
HRESULT TQZPOS::Sadad_POS_Type(short POS_Type) {
  // The terminal model; the purchase speaks models 1 and 2 and sends
  // nothing for any other.
  return Run([&] { state_.Providers.Of<SadadSlots>().pos_type = POS_Type; });
}

}  // namespace qz::win32
