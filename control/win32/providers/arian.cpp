// TQZPOS: Pardakht Novin Arian's purchase and result methods over the
// exchange steps.
#include "control/exchange/bridge_exchange.h"
#include "control/providers/arian/arian_exchange.h"
#include "control/providers/common/code_table.h"
#include "control/state.h"
#include "control/win32/result_texts.h"
#include "control/win32/tqzpos.h"

namespace qz::win32 {

HRESULT STDMETHODCALLTYPE TQZPOS::PardakhtNovinArian(short DeviceNO, long Amount, short PortNO, VARIANT_BOOL* Res) {
  return Run([&] {
    CheckOutPointer(Res);
    *Res = VARIANT_FALSE;
    BridgeExchange ctx(ExchangeDeps());
    *Res = ToVariantBool(
        ArianPurchase(ctx, state_.Port.MessageBuffer, state_.Providers, DecimalText(Amount), u"", PortNO));
  });
}

HRESULT STDMETHODCALLTYPE TQZPOS::Pardakht_Novin_Arian2(short DeviceNO, BSTR Amount, short PortNO,
                                                        VARIANT_BOOL* Res) {
  return Run([&] {
    CheckOutPointer(Res);
    *Res = VARIANT_FALSE;
    BridgeExchange ctx(ExchangeDeps());
    *Res = ToVariantBool(ArianPurchase2(ctx, state_.Port.MessageBuffer, state_.Providers, FromBstr(Amount), PortNO));
  });
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_Pardakht_Novin_Buy(BSTR* Response_Code, BSTR* Action_Code, BSTR* RRN,
                                                       BSTR* Terminal_ID, BSTR* Card_Number,
                                                       BSTR* Transaction_Terminal, BSTR* Date_Time, BSTR* Amount,
                                                       BSTR* Res) {
  return Run([&] {
    ResultTexts<8> texts({Response_Code, Action_Code, RRN, Terminal_ID, Card_Number, Transaction_Terminal, Date_Time,
                          Amount},
                         Res);
    BridgeExchange ctx(ExchangeDeps());
    const std::u16string result = ArianResultMethod(ctx, state_.Providers, texts.Fields());
    texts.Commit(result);
  });
}

}  // namespace qz::win32
