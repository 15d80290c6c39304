// TQZPOS: Parsian's purchase and result methods over the exchange steps.
#include "control/exchange/bridge_exchange.h"
#include "control/providers/common/code_table.h"
#include "control/providers/parsian/parsian_exchange.h"
#include "control/state.h"
#include "control/win32/result_texts.h"
#include "control/win32/tqzpos.h"

namespace qz::win32 {

namespace {

// The purchase's texts: the integers (DeviceNO always, Amount and FactorNO
// where the method takes them as numbers) already as decimal texts.
ParsianPurchaseArgs Args(short DeviceNO, BSTR PreCode, std::u16string Amount, BSTR Currency,
                         BSTR CardHolderReciept, BSTR MerchantReceipt, BSTR CardHolderTitle, BSTR MerchantTitle,
                         BSTR Service, BSTR ServiceGroup, BSTR Date, std::u16string FactorNO, BSTR Customer,
                         short PortNO) {
  return ParsianPurchaseArgs{DecimalText(DeviceNO), FromBstr(PreCode),         std::move(Amount),
                             FromBstr(Currency),    FromBstr(CardHolderReciept), FromBstr(MerchantReceipt),
                             FromBstr(CardHolderTitle), FromBstr(MerchantTitle), FromBstr(Service),
                             FromBstr(ServiceGroup), FromBstr(Date),           std::move(FactorNO),
                             FromBstr(Customer),    PortNO};
}

// One purchase over this call's exchange; Res its Boolean.
void Purchase(VARIANT_BOOL* Res, const BridgeExchangeDeps& deps, BridgeState& state,
              const ParsianPurchaseArgs& args) {
  CheckOutPointer(Res);
  *Res = VARIANT_FALSE;
  BridgeExchange ctx(deps);
  *Res = ToVariantBool(ParsianPurchase(ctx, state.Port.MessageBuffer, state.Providers, args));
}

}  // namespace

HRESULT TQZPOS::Parsian_Buy(short DeviceNO, BSTR PreCode, long Amount, BSTR Currency, BSTR CardHolderReciept,
                            BSTR MerchantReceipt, BSTR CardHolderTitle, BSTR MerchantTitle, BSTR Service,
                            BSTR ServiceGroup, BSTR Date, short FactorNO, BSTR Customer, short PortNO,
                            VARIANT_BOOL* Res) {
  return Run([&] {
    Purchase(Res, ExchangeDeps(), state_,
             Args(DeviceNO, PreCode, DecimalText(Amount), Currency, CardHolderReciept, MerchantReceipt, CardHolderTitle,
                  MerchantTitle, Service, ServiceGroup, Date, DecimalText(FactorNO), Customer, PortNO));
  });
}

HRESULT TQZPOS::Parsian_Buy2(short DeviceNO, BSTR PreCode, long Amount, BSTR Currency, BSTR CardHolderReciept,
                             BSTR MerchantReceipt, BSTR CardHolderTitle, BSTR MerchantTitle, BSTR Service,
                             BSTR ServiceGroup, BSTR Date, BSTR FactorNO, BSTR Customer, short PortNO,
                             VARIANT_BOOL* Res) {
  return Run([&] {
    Purchase(Res, ExchangeDeps(), state_,
             Args(DeviceNO, PreCode, DecimalText(Amount), Currency, CardHolderReciept, MerchantReceipt, CardHolderTitle,
                  MerchantTitle, Service, ServiceGroup, Date, FromBstr(FactorNO), Customer, PortNO));
  });
}

HRESULT TQZPOS::Parsian_Buy3(short DeviceNO, BSTR PreCode, BSTR Amount, BSTR Currency, BSTR CardHolderReciept,
                             BSTR MerchantReceipt, BSTR CardHolderTitle, BSTR MerchantTitle, BSTR Service,
                             BSTR ServiceGroup, BSTR Date, BSTR FactorNO, BSTR Customer, short PortNO,
                             VARIANT_BOOL* Res) {
  return Run([&] {
    Purchase(Res, ExchangeDeps(), state_,
             Args(DeviceNO, PreCode, FromBstr(Amount), Currency, CardHolderReciept, MerchantReceipt, CardHolderTitle,
                  MerchantTitle, Service, ServiceGroup, Date, FromBstr(FactorNO), Customer, PortNO));
  });
}

HRESULT TQZPOS::R_Parsian_Buy(BSTR* Transaction_SN, BSTR* Affected_Amount, BSTR* Amount, BSTR* RRN,
                              BSTR* Card_Number, BSTR* Terminal_ID, BSTR* Response_Code, BSTR* Res) {
  return Run([&] {
    ResultTexts<7> texts({Transaction_SN, Affected_Amount, Amount, RRN, Card_Number, Terminal_ID, Response_Code},
                         Res);
    BridgeExchange ctx(ExchangeDeps());
    const std::u16string result = ParsianResultMethodWithoutTrace(ctx, state_.Providers, texts.Fields());
    texts.Commit(result);
  });
}

HRESULT TQZPOS::R_Parsian_Buy2(BSTR* Transaction_SN, BSTR* Trace_NO, BSTR* Affected_Amount, BSTR* Amount,
                               BSTR* RRN, BSTR* Card_Number, BSTR* Terminal_ID, BSTR* Response_Code,
                               BSTR* Res) {
  return Run([&] {
    ResultTexts<8> texts(
        {Transaction_SN, Trace_NO, Affected_Amount, Amount, RRN, Card_Number, Terminal_ID, Response_Code}, Res);
    BridgeExchange ctx(ExchangeDeps());
    const std::u16string result = ParsianResultMethod(ctx, state_.Providers, texts.Fields());
    texts.Commit(result);
  });
}

}  // namespace qz::win32
