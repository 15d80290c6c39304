// TQZPOS: Fan Ava's purchase and result methods over the exchange steps.
#include "control/exchange/bridge_exchange.h"
#include "control/providers/common/code_table.h"
#include "control/providers/fanava/fanava_exchange.h"
#include "control/state.h"
#include "control/win32/result_texts.h"
#include "control/win32/tqzpos.h"

namespace qz::win32 {

HRESULT TQZPOS::Fanava_Buy(short DeviceNO, long Amount, short FactorNO, BSTR AdditionalText, short PortNO,
                           VARIANT_BOOL* Res) {
  return Run([&] {
    CheckOutPointer(Res);
    *Res = VARIANT_FALSE;
    BridgeExchange ctx(ExchangeDeps());
    const bool ok = FanavaPurchase(ctx, state_.Port.MessageBuffer, state_.Providers,
                                   FanavaPurchaseArgs{DecimalText(DeviceNO), DecimalText(Amount), DecimalText(FactorNO),
                                                      FromBstr(AdditionalText), PortNO});
    *Res = ToVariantBool(ok);
  });
}

HRESULT TQZPOS::Fanava_Buy2(short DeviceNO, BSTR Amount, BSTR FactorNO, BSTR AdditionalText, short PortNO,
                            VARIANT_BOOL* Res) {
  return Run([&] {
    CheckOutPointer(Res);
    *Res = VARIANT_FALSE;
    BridgeExchange ctx(ExchangeDeps());
    const bool ok = FanavaPurchase(ctx, state_.Port.MessageBuffer, state_.Providers,
                                   FanavaPurchaseArgs{DecimalText(DeviceNO), FromBstr(Amount), FromBstr(FactorNO),
                                                      FromBstr(AdditionalText), PortNO});
    *Res = ToVariantBool(ok);
  });
}

HRESULT TQZPOS::R_Fanava_Buy(BSTR* ResponseCode, BSTR* ActionCode, BSTR* RRN, BSTR* Terminal_Code,
                             BSTR* Card_Number, BSTR* Transaction_Terminal, BSTR* Date_Time, BSTR* Amount,
                             BSTR* Res) {
  return Run([&] {
    ResultTexts<8> texts(
        {ResponseCode, ActionCode, RRN, Terminal_Code, Card_Number, Transaction_Terminal, Date_Time, Amount}, Res);
    BridgeExchange ctx(ExchangeDeps());
    const std::u16string result = FanavaResultMethod(ctx, state_.Providers, texts.Fields());
    texts.Commit(result);
  });
}

}  // namespace qz::win32
