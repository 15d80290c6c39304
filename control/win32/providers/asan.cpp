// TQZPOS: Asan Pardakht's purchase and result methods over the exchange steps.
#include "control/exchange/bridge_exchange.h"
#include "control/providers/asan/asan_exchange.h"
#include "control/state.h"
#include "control/win32/result_texts.h"
#include "control/win32/tqzpos.h"

namespace qz::win32 {

HRESULT STDMETHODCALLTYPE TQZPOS::Asanpardakht_Buy(short DeviceNO, long Amount, short FactorNO,
                                                   short MessageID, short PortNO,
                                                   VARIANT_BOOL* Res) {
  return Run([&] {
    CheckOutPointer(Res);
    *Res = VARIANT_FALSE;
    BridgeExchange ctx(ExchangeDeps());
    const bool ok = AsanPurchase(ctx, state_.Port.MessageBuffer, state_.Providers,
                                 AsanBuyArgs(Amount, FactorNO, MessageID, PortNO));
    *Res = ToVariantBool(ok);
  });
}

HRESULT STDMETHODCALLTYPE TQZPOS::Asanpardakht_Buy2(short DeviceNO, BSTR Amount, BSTR FactorNO,
                                                    BSTR MessageID, short PortNO,
                                                    VARIANT_BOOL* Res) {
  return Run([&] {
    CheckOutPointer(Res);
    *Res = VARIANT_FALSE;
    BridgeExchange ctx(ExchangeDeps());
    const bool ok = AsanPurchase(ctx, state_.Port.MessageBuffer, state_.Providers,
                                 AsanBuy2Args(FromBstr(Amount), FromBstr(FactorNO), FromBstr(MessageID), PortNO));
    *Res = ToVariantBool(ok);
  });
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_AsanPardakht_Buy(BSTR* Response_Code, BSTR* Amount, BSTR* RRN,
                                                     BSTR* Trace_NO, BSTR* Date_Time,
                                                     BSTR* Merchant_ID, BSTR* Terminal_ID,
                                                     BSTR* Card_Number, BSTR* Message_ID,
                                                     BSTR* Res) {
  return Run([&] {
    ResultTexts<9> texts({Response_Code, Amount, RRN, Trace_NO, Date_Time, Merchant_ID, Terminal_ID, Card_Number,
                          Message_ID},
                         Res);
    BridgeExchange ctx(ExchangeDeps());
    texts.Commit(AsanResultMethod(ctx, state_.Providers, texts.Fields()));
  });
}

}  // namespace qz::win32
