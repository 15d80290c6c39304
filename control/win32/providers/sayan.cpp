// TQZPOS: Sayan Card's purchase and result methods over the exchange steps.
#include "control/exchange/bridge_exchange.h"
#include "control/providers/common/code_table.h"
#include "control/providers/sayan/sayan_exchange.h"
#include "control/state.h"
#include "control/win32/result_texts.h"
#include "control/win32/tqzpos.h"

namespace qz::win32 {

HRESULT STDMETHODCALLTYPE TQZPOS::Sayan_Buy(short DeviceNO, long Amount, short PortNO, VARIANT_BOOL* Res) {
  return Run([&] {
    CheckOutPointer(Res);
    *Res = VARIANT_FALSE;
    BridgeExchange ctx(ExchangeDeps());
    *Res = ToVariantBool(SayanPurchase(ctx, state_.Port.MessageBuffer, state_.Providers, DecimalText(Amount), PortNO));
  });
}

HRESULT STDMETHODCALLTYPE TQZPOS::Sayan_Buy2(short DeviceNO, BSTR Amount, short Port_NO, VARIANT_BOOL* Res) {
  return Run([&] {
    CheckOutPointer(Res);
    *Res = VARIANT_FALSE;
    BridgeExchange ctx(ExchangeDeps());
    *Res = ToVariantBool(SayanPurchase(ctx, state_.Port.MessageBuffer, state_.Providers, FromBstr(Amount), Port_NO));
  });
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_SayanCard_Buy(BSTR* Response_Code, BSTR* RRN, BSTR* Trace_Number,
                                                  BSTR* Date_Time, BSTR* Res) {
  return Run([&] {
    ResultTexts<4> texts({Response_Code, RRN, Trace_Number, Date_Time}, Res);
    BridgeExchange ctx(ExchangeDeps());
    const std::u16string result = SayanResultMethod(ctx, state_.Providers, texts.Fields());
    texts.Commit(result);
  });
}

}  // namespace qz::win32
