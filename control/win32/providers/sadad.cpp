// TQZPOS: Sadad's purchase and result methods over the exchange steps.
#include "control/exchange/bridge_exchange.h"
#include "control/providers/sadad/sadad_exchange.h"
#include "control/state.h"
#include "control/win32/result_texts.h"
#include "control/win32/tqzpos.h"

namespace qz::win32 {

HRESULT TQZPOS::Sadad_Buy(short DeviceNO, long Amount, short FactorNO, short MessageID, short PortNO,
                          VARIANT_BOOL* Res) {
  return Run([&] {
    CheckOutPointer(Res);
    *Res = VARIANT_FALSE;
    BridgeExchange ctx(ExchangeDeps());
    const bool ok = SadadPurchase(ctx, state_.Port.MessageBuffer, state_.Providers,
                                  SadadBuyArgs(Amount, FactorNO, MessageID, PortNO), true);
    *Res = ToVariantBool(ok);
  });
}

HRESULT TQZPOS::Sadad_Buy2(short DeviceNO, BSTR Amount, BSTR FactorNO, BSTR MessageID, short PortNO,
                           VARIANT_BOOL* Res) {
  return Run([&] {
    CheckOutPointer(Res);
    *Res = VARIANT_FALSE;
    BridgeExchange ctx(ExchangeDeps());
    const bool ok = SadadPurchase(ctx, state_.Port.MessageBuffer, state_.Providers,
                                  SadadBuy2Args(FromBstr(Amount), FromBstr(FactorNO), FromBstr(MessageID), PortNO),
                                  false);
    *Res = ToVariantBool(ok);
  });
}

HRESULT TQZPOS::R_Sadad_Buy(BSTR* Response_Code, BSTR* Amount, BSTR* Card_Number, BSTR* Proccessing_Code,
                            BSTR* Transaction_Number, BSTR* RRN, BSTR* Approval_Code, BSTR* Transaction_Date,
                            BSTR* Transaction_Time, BSTR* Merchant_ID, BSTR* Terminal_ID, BSTR* Res) {
  return Run([&] {
    ResultTexts<11> texts({Response_Code, Amount, Card_Number, Proccessing_Code, Transaction_Number,
                           RRN, Approval_Code, Transaction_Date, Transaction_Time, Merchant_ID,
                           Terminal_ID},
                          Res);
    BridgeExchange ctx(ExchangeDeps());
    const std::u16string result = SadadResultMethod(ctx, state_.Providers, texts.Fields());
    texts.Commit(result);
  });
}

}  // namespace qz::win32
