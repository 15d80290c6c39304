// TQZPOS: Behpardakht's protocol selector, purchase, result and cancel
// methods over the exchange steps.
#include "control/providers/behpardakht/behpardakht_exchange.h"
#include "control/win32/providers/member_body.h"

namespace qz::win32 {

// Amount and RequestNO are integers and Message_Chap is text. Res is set False before
// BehpardakhtPurchase runs and stays False if it throws.
HRESULT STDMETHODCALLTYPE TQZPOS::Behpardakht_Buy(short DeviceNO, long Amount, short RequestNO,
                                                  BSTR Message_Chap, short PortNO,
                                                  VARIANT_BOOL* Res) {
  return RequestMember(Res, [&](ProviderCall& call) {
    return BehpardakhtPurchase(
        call.ctx, call.buffer, call.results,
        BehpardakhtBuyArgs(Amount, RequestNO, FromBstr(Message_Chap), PortNO));
  });
}

// This is the same purchase with Amount and RequestNO given as texts, so no integer conversion
// happens in this method.
HRESULT STDMETHODCALLTYPE TQZPOS::Behpardakht_Buy2(short DeviceNO, BSTR Amount, BSTR RequestNO,
                                                   BSTR Message_Chap, short PortNO,
                                                   VARIANT_BOOL* Res) {
  return RequestMember(Res, [&](ProviderCall& call) {
    return BehpardakhtPurchase(
        call.ctx, call.buffer, call.results,
        BehpardakhtBuy2Args(FromBstr(Amount), FromBstr(RequestNO), FromBstr(Message_Chap), PortNO));
  });
}

// Writes the selection into state_.Providers, the provider list that every request member passes
// as call.results. A later purchase therefore runs with whatever protocol was last selected. There
// is no Res, so only the HRESULT reports a failure.
HRESULT STDMETHODCALLTYPE TQZPOS::BehPardakht_Protochol(short Select_Type) {
  return Run([&] { SelectBehpardakhtProtocol(state_.Providers, Select_Type); });
}

// Eight in-out texts. The template argument of BehpardakhtResultMethod equals the count of texts
// passed: 8 here, 9 and 10 in the two result members below.
HRESULT STDMETHODCALLTYPE TQZPOS::R_BehPardakht_Buy(BSTR* Transaction_SN, BSTR* Amount, BSTR* RRN,
                                                    BSTR* Date, BSTR* Terminal_ID,
                                                    BSTR* Card_Number, BSTR* Time,
                                                    BSTR* Shomare_Hesab, BSTR* Res) {
  return ResultMember(
      {Transaction_SN, Amount, RRN, Date, Terminal_ID, Card_Number, Time, Shomare_Hesab}, Res,
      &BehpardakhtResultMethod<8>);
}

// Puts Response_Code in front of the eight texts of R_BehPardakht_Buy, with Date and Time taking
// the names Trans_Date and Trans_Time, so the result method is instantiated for 9.
HRESULT STDMETHODCALLTYPE TQZPOS::R_BehPardakht_Buy2(BSTR* Response_Code, BSTR* Transaction_SN,
                                                     BSTR* Amount, BSTR* RRN, BSTR* Trans_Date,
                                                     BSTR* Terminal_ID, BSTR* Card_Number,
                                                     BSTR* Trans_Time, BSTR* Shomare_Hesab,
                                                     BSTR* Res) {
  return ResultMember({Response_Code, Transaction_SN, Amount, RRN, Trans_Date, Terminal_ID,
                       Card_Number, Trans_Time, Shomare_Hesab},
                      Res, &BehpardakhtResultMethod<9>);
}

// Ten texts: R_BehPardakht_Buy2's nine followed by Trace_Number, hence
// BehpardakhtResultMethod<10>.
HRESULT STDMETHODCALLTYPE TQZPOS::R_BehPardakht(BSTR* Response_Code, BSTR* Transaction_SN,
                                                BSTR* Amount, BSTR* RRN, BSTR* Trans_Date,
                                                BSTR* Terminal_ID, BSTR* Card_Number,
                                                BSTR* Trans_Time, BSTR* Shomare_Hesab,
                                                BSTR* Trace_Number, BSTR* Res) {
  return ResultMember({Response_Code, Transaction_SN, Amount, RRN, Trans_Date, Terminal_ID,
                       Card_Number, Trans_Time, Shomare_Hesab, Trace_Number},
                      Res, &BehpardakhtResultMethod<10>);
}

// Returns Cancel's HRESULT for Behpardakht's company without change. No port or transaction is
// named.
HRESULT TQZPOS::BehPardakht_Cancel() { return Cancel(kBehpardakhtProvider.company); }

}  // namespace qz::win32
