// TQZPOS: Fan Ava's purchase, result and cancel methods over the exchange
// steps.
#include "control/providers/common/code_table.h"
#include "control/providers/fanava/fanava_exchange.h"
#include "control/win32/providers/member_body.h"

namespace qz::win32 {

// DeviceNO, Amount and FactorNO all become decimal texts before FanavaPurchaseArgs is built; for
// example, Amount 250000 becomes the text 250000. Both purchases therefore hand FanavaPurchase the
// same all-text argument shape.
HRESULT TQZPOS::Fanava_Buy(short DeviceNO, long Amount, short FactorNO, BSTR AdditionalText,
                           short PortNO, VARIANT_BOOL* Res) {
  return RequestMember(Res, [&](ProviderCall& call) {
    return FanavaPurchase(
        call.ctx, call.buffer, call.results,
        FanavaPurchaseArgs{DecimalText(DeviceNO), DecimalText(Amount), DecimalText(FactorNO),
                           FromBstr(AdditionalText), PortNO});
  });
}

// Only DeviceNO is converted here; Amount and FactorNO pass through as the caller's texts.
HRESULT TQZPOS::Fanava_Buy2(short DeviceNO, BSTR Amount, BSTR FactorNO, BSTR AdditionalText,
                            short PortNO, VARIANT_BOOL* Res) {
  return RequestMember(Res, [&](ProviderCall& call) {
    return FanavaPurchase(call.ctx, call.buffer, call.results,
                          FanavaPurchaseArgs{DecimalText(DeviceNO), FromBstr(Amount),
                                             FromBstr(FactorNO), FromBstr(AdditionalText), PortNO});
  });
}

// Eight in-out texts, in the order FanavaResultMethod fills them. A null pointer among them or Res
// fails with E_POINTER before the exchange.
HRESULT TQZPOS::R_Fanava_Buy(BSTR* ResponseCode, BSTR* ActionCode, BSTR* RRN, BSTR* Terminal_Code,
                             BSTR* Card_Number, BSTR* Transaction_Terminal, BSTR* Date_Time,
                             BSTR* Amount, BSTR* Res) {
  return ResultMember({ResponseCode, ActionCode, RRN, Terminal_Code, Card_Number,
                       Transaction_Terminal, Date_Time, Amount},
                      Res, &FanavaResultMethod);
}

// Returns Cancel's HRESULT for Fan Ava's company unchanged.
HRESULT TQZPOS::FanAva_Cancel() { return Cancel(kFanavaProvider.company); }

}  // namespace qz::win32
