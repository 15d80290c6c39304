// TQZPOS: Asan Pardakht's purchase, result and cancel methods over the
// exchange steps.
#include "control/providers/asan/asan_exchange.h"
#include "control/win32/providers/member_body.h"

namespace qz::win32 {

// Amount, FactorNO and MessageID arrive as integers. RequestMember sets Res False before the
// exchange, so a failure anywhere in AsanPurchase leaves Res False and returns the failing
// HRESULT.
HRESULT STDMETHODCALLTYPE TQZPOS::Asanpardakht_Buy(short DeviceNO, long Amount, short FactorNO,
                                                   short MessageID, short PortNO,
                                                   VARIANT_BOOL* Res) {
  return RequestMember(Res, [&](ProviderCall& call) {
    return AsanPurchase(call.ctx, call.buffer, call.results,
                        AsanBuyArgs(Amount, FactorNO, MessageID, PortNO));
  });
}

// This is the same purchase, but Amount, FactorNO and MessageID are read from the BSTRs as texts
// and handed to AsanBuy2Args without conversion here.
HRESULT STDMETHODCALLTYPE TQZPOS::Asanpardakht_Buy2(short DeviceNO, BSTR Amount, BSTR FactorNO,
                                                    BSTR MessageID, short PortNO,
                                                    VARIANT_BOOL* Res) {
  return RequestMember(Res, [&](ProviderCall& call) {
    return AsanPurchase(
        call.ctx, call.buffer, call.results,
        AsanBuy2Args(FromBstr(Amount), FromBstr(FactorNO), FromBstr(MessageID), PortNO));
  });
}

// Nine in-out texts. If AsanResultMethod fails, none of the nine and not Res are changed. A null
// pointer among them fails with E_POINTER before the exchange is made.
HRESULT STDMETHODCALLTYPE TQZPOS::R_AsanPardakht_Buy(BSTR* Response_Code, BSTR* Amount, BSTR* RRN,
                                                     BSTR* Trace_NO, BSTR* Date_Time,
                                                     BSTR* Merchant_ID, BSTR* Terminal_ID,
                                                     BSTR* Card_Number, BSTR* Message_ID,
                                                     BSTR* Res) {
  return ResultMember({Response_Code, Amount, RRN, Trace_NO, Date_Time, Merchant_ID, Terminal_ID,
                       Card_Number, Message_ID},
                      Res, &AsanResultMethod);
}

// Returns Cancel's HRESULT for Asan's company unchanged. Cancel_Wait runs this same body when its
// number finds this company.
HRESULT TQZPOS::Asan_Cancel() { return Cancel(kAsanProvider.company); }

}  // namespace qz::win32
