// TQZPOS: Parsian's purchase, result and cancel methods over the exchange
// steps.
#include "control/providers/common/code_table.h"
#include "control/providers/parsian/parsian_exchange.h"
#include "control/win32/providers/member_body.h"

namespace qz::win32 {

namespace {

// The purchase's texts: the integers (DeviceNO always, Amount and FactorNO
// where the method takes them as numbers) already as decimal texts.
ParsianPurchaseArgs Args(short DeviceNO, BSTR PreCode, std::u16string Amount, BSTR Currency,
                         BSTR CardHolderReciept, BSTR MerchantReceipt, BSTR CardHolderTitle,
                         BSTR MerchantTitle, BSTR Service, BSTR ServiceGroup, BSTR Date,
                         std::u16string FactorNO, BSTR Customer, short PortNO) {
  // Fills the struct in parameter order. Amount and FactorNO arrive already as texts and are moved
  // in, while DeviceNO is always converted here; for example, device 2 becomes the text 2. Each
  // purchase method therefore chooses only how Amount and FactorNO become text.
  return ParsianPurchaseArgs{DecimalText(DeviceNO),
                             FromBstr(PreCode),
                             std::move(Amount),
                             FromBstr(Currency),
                             FromBstr(CardHolderReciept),
                             FromBstr(MerchantReceipt),
                             FromBstr(CardHolderTitle),
                             FromBstr(MerchantTitle),
                             FromBstr(Service),
                             FromBstr(ServiceGroup),
                             FromBstr(Date),
                             std::move(FactorNO),
                             FromBstr(Customer),
                             PortNO};
}

}  // namespace

// The three purchases take their texts before Res is checked.

HRESULT TQZPOS::Parsian_Buy(short DeviceNO, BSTR PreCode, long Amount, BSTR Currency,
                            BSTR CardHolderReciept, BSTR MerchantReceipt, BSTR CardHolderTitle,
                            BSTR MerchantTitle, BSTR Service, BSTR ServiceGroup, BSTR Date,
                            short FactorNO, BSTR Customer, short PortNO, VARIANT_BOOL* Res) {
  // Calls Request inside its own Run instead of using RequestMember, so that args is built first.
  // If building the texts throws, the method fails with Res still holding the caller's value
  // rather than False.
  return Run([&] {
    // Both are integers here; for example, Amount 120000 and FactorNO 7 become the texts 120000
    // and 7.
    const ParsianPurchaseArgs args =
        Args(DeviceNO, PreCode, DecimalText(Amount), Currency, CardHolderReciept, MerchantReceipt,
             CardHolderTitle, MerchantTitle, Service, ServiceGroup, Date, DecimalText(FactorNO),
             Customer, PortNO);
    // args is captured by reference. Request calls the lambda before it returns, so the local is
    // still alive when ParsianPurchase reads it.
    Request(Res, [&](ProviderCall& call) {
      return ParsianPurchase(call.ctx, call.buffer, call.results, args);
    });
  });
}

// Amount is still an integer converted to decimal text, but FactorNO is taken as the caller's
// text.
HRESULT TQZPOS::Parsian_Buy2(short DeviceNO, BSTR PreCode, long Amount, BSTR Currency,
                             BSTR CardHolderReciept, BSTR MerchantReceipt, BSTR CardHolderTitle,
                             BSTR MerchantTitle, BSTR Service, BSTR ServiceGroup, BSTR Date,
                             BSTR FactorNO, BSTR Customer, short PortNO, VARIANT_BOOL* Res) {
  return Run([&] {
    // FromBstr(FactorNO) replaces DecimalText(FactorNO); every other argument matches Parsian_Buy.
    const ParsianPurchaseArgs args =
        Args(DeviceNO, PreCode, DecimalText(Amount), Currency, CardHolderReciept, MerchantReceipt,
             CardHolderTitle, MerchantTitle, Service, ServiceGroup, Date, FromBstr(FactorNO),
             Customer, PortNO);
    Request(Res, [&](ProviderCall& call) {
      return ParsianPurchase(call.ctx, call.buffer, call.results, args);
    });
  });
}

// Amount and FactorNO are both texts here, so DeviceNO is the only value converted to decimal
// text.
HRESULT TQZPOS::Parsian_Buy3(short DeviceNO, BSTR PreCode, BSTR Amount, BSTR Currency,
                             BSTR CardHolderReciept, BSTR MerchantReceipt, BSTR CardHolderTitle,
                             BSTR MerchantTitle, BSTR Service, BSTR ServiceGroup, BSTR Date,
                             BSTR FactorNO, BSTR Customer, short PortNO, VARIANT_BOOL* Res) {
  return Run([&] {
    const ParsianPurchaseArgs args =
        Args(DeviceNO, PreCode, FromBstr(Amount), Currency, CardHolderReciept, MerchantReceipt,
             CardHolderTitle, MerchantTitle, Service, ServiceGroup, Date, FromBstr(FactorNO),
             Customer, PortNO);
    // The same call as in the other two purchases; only the way args was filled differs.
    Request(Res, [&](ProviderCall& call) {
      return ParsianPurchase(call.ctx, call.buffer, call.results, args);
    });
  });
}

// Seven in-out texts with no trace number. ParsianResultMethodWithoutTrace expects exactly this
// order.
HRESULT TQZPOS::R_Parsian_Buy(BSTR* Transaction_SN, BSTR* Affected_Amount, BSTR* Amount, BSTR* RRN,
                              BSTR* Card_Number, BSTR* Terminal_ID, BSTR* Response_Code,
                              BSTR* Res) {
  return ResultMember(
      {Transaction_SN, Affected_Amount, Amount, RRN, Card_Number, Terminal_ID, Response_Code}, Res,
      &ParsianResultMethodWithoutTrace);
}

// Eight texts with Trace_NO second, read by ParsianResultMethod. Every pointer and Res is checked
// for E_POINTER before the exchange is made.
HRESULT TQZPOS::R_Parsian_Buy2(BSTR* Transaction_SN, BSTR* Trace_NO, BSTR* Affected_Amount,
                               BSTR* Amount, BSTR* RRN, BSTR* Card_Number, BSTR* Terminal_ID,
                               BSTR* Response_Code, BSTR* Res) {
  return ResultMember({Transaction_SN, Trace_NO, Affected_Amount, Amount, RRN, Card_Number,
                       Terminal_ID, Response_Code},
                      Res, &ParsianResultMethod);
}

// Returns Cancel's HRESULT for Parsian's company unchanged.
HRESULT TQZPOS::Parsian_Cancel() { return Cancel(kParsianProvider.company); }

}  // namespace qz::win32
