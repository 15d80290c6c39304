// TQZPOS: Saman Kish's purchase and result methods over the exchange steps.
#include "control/exchange/bridge_exchange.h"
#include "control/providers/saman/saman_exchange.h"
#include "control/state.h"
#include "control/win32/result_texts.h"
#include "control/win32/tqzpos.h"

namespace qz::win32 {

HRESULT TQZPOS::SamanKish_Buy(short DeviceNO, long Amount, BSTR Date, short Factor_NO, BSTR Customer,
                              short PortNO, VARIANT_BOOL* Res) {
  return Run([&] {
    CheckOutPointer(Res);
    *Res = VARIANT_FALSE;
    BridgeExchange ctx(ExchangeDeps());
    const bool ok = SamanPurchase(ctx, state_.Port.MessageBuffer, state_.Providers,
                                  SamanBuyArgs(DeviceNO, Amount, FromBstr(Date), Factor_NO, FromBstr(Customer),
                                               PortNO));
    *Res = ToVariantBool(ok);
  });
}

HRESULT TQZPOS::SamanKish_Buy2(short DeviceNO, BSTR Amount, BSTR Date, BSTR Factor_NO, BSTR Customer,
                               short PortNO, VARIANT_BOOL* Res) {
  return Run([&] {
    CheckOutPointer(Res);
    *Res = VARIANT_FALSE;
    BridgeExchange ctx(ExchangeDeps());
    const bool ok = SamanPurchase(ctx, state_.Port.MessageBuffer, state_.Providers,
                                  SamanBuy2Args(DeviceNO, FromBstr(Amount), FromBstr(Date), FromBstr(Factor_NO),
                                                FromBstr(Customer), PortNO));
    *Res = ToVariantBool(ok);
  });
}

HRESULT TQZPOS::R_Samankish_Buy(BSTR* TransactionID, BSTR* Affected_Amount, BSTR* Amount, BSTR* Trace_Number,
                                BSTR* RRN, BSTR* CardNumber, BSTR* TerminalID, BSTR* Response_Code,
                                BSTR* Date_Time, BSTR* BatchNumber, BSTR* SN, BSTR* Res) {
  return Run([&] {
    ResultTexts<11> texts({TransactionID, Affected_Amount, Amount, Trace_Number, RRN, CardNumber, TerminalID,
                           Response_Code, Date_Time, BatchNumber, SN},
                          Res);
    BridgeExchange ctx(ExchangeDeps());
    const std::u16string result = SamanResultMethod(ctx, state_.Providers, texts.Fields());
    texts.Commit(result);
  });
}

}  // namespace qz::win32
