// TQZPOS: Behpardakht's protocol selector, purchase and result methods over
// the exchange steps.
#include "control/exchange/bridge_exchange.h"
#include "control/providers/behpardakht/behpardakht_exchange.h"
#include "control/state.h"
#include "control/win32/result_texts.h"
#include "control/win32/tqzpos.h"

namespace qz::win32 {

HRESULT STDMETHODCALLTYPE TQZPOS::Behpardakht_Buy(short DeviceNO, long Amount, short RequestNO,
                                                  BSTR Message_Chap, short PortNO,
                                                  VARIANT_BOOL* Res) {
  return Run([&] {
    CheckOutPointer(Res);
    *Res = VARIANT_FALSE;
    BridgeExchange ctx(ExchangeDeps());
    const bool ok = BehpardakhtPurchase(ctx, state_.Port.MessageBuffer, state_.Providers,
                                        BehpardakhtBuyArgs(Amount, RequestNO, FromBstr(Message_Chap), PortNO));
    *Res = ToVariantBool(ok);
  });
}

HRESULT STDMETHODCALLTYPE TQZPOS::Behpardakht_Buy2(short DeviceNO, BSTR Amount, BSTR RequestNO,
                                                   BSTR Message_Chap, short PortNO,
                                                   VARIANT_BOOL* Res) {
  return Run([&] {
    CheckOutPointer(Res);
    *Res = VARIANT_FALSE;
    BridgeExchange ctx(ExchangeDeps());
    const bool ok = BehpardakhtPurchase(
        ctx, state_.Port.MessageBuffer, state_.Providers,
        BehpardakhtBuy2Args(FromBstr(Amount), FromBstr(RequestNO), FromBstr(Message_Chap), PortNO));
    *Res = ToVariantBool(ok);
  });
}

HRESULT STDMETHODCALLTYPE TQZPOS::BehPardakht_Protochol(short Select_Type) {
  return Run([&] { SelectBehpardakhtProtocol(state_.Providers, Select_Type); });
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_BehPardakht_Buy(BSTR* Transaction_SN, BSTR* Amount, BSTR* RRN,
                                                    BSTR* Date, BSTR* Terminal_ID,
                                                    BSTR* Card_Number, BSTR* Time,
                                                    BSTR* Shomare_Hesab, BSTR* Res) {
  return Run([&] {
    ResultTexts<8> texts({Transaction_SN, Amount, RRN, Date, Terminal_ID, Card_Number, Time, Shomare_Hesab},
                         Res);
    BridgeExchange ctx(ExchangeDeps());
    texts.Commit(BehpardakhtResultMethod(ctx, state_.Providers, texts.Fields()));
  });
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_BehPardakht_Buy2(BSTR* Response_Code, BSTR* Transaction_SN,
                                                     BSTR* Amount, BSTR* RRN, BSTR* Trans_Date,
                                                     BSTR* Terminal_ID, BSTR* Card_Number,
                                                     BSTR* Trans_Time, BSTR* Shomare_Hesab,
                                                     BSTR* Res) {
  return Run([&] {
    ResultTexts<9> texts({Response_Code, Transaction_SN, Amount, RRN, Trans_Date, Terminal_ID, Card_Number,
                          Trans_Time, Shomare_Hesab},
                         Res);
    BridgeExchange ctx(ExchangeDeps());
    texts.Commit(BehpardakhtResultMethod(ctx, state_.Providers, texts.Fields()));
  });
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_BehPardakht(BSTR* Response_Code, BSTR* Transaction_SN,
                                                BSTR* Amount, BSTR* RRN, BSTR* Trans_Date,
                                                BSTR* Terminal_ID, BSTR* Card_Number,
                                                BSTR* Trans_Time, BSTR* Shomare_Hesab,
                                                BSTR* Trace_Number, BSTR* Res) {
  return Run([&] {
    ResultTexts<10> texts({Response_Code, Transaction_SN, Amount, RRN, Trans_Date, Terminal_ID, Card_Number,
                           Trans_Time, Shomare_Hesab, Trace_Number},
                          Res);
    BridgeExchange ctx(ExchangeDeps());
    texts.Commit(BehpardakhtResultMethod(ctx, state_.Providers, texts.Fields()));
  });
}

}  // namespace qz::win32
