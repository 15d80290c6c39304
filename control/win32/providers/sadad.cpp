// TQZPOS: Sadad's purchase and result methods over the exchange steps.
#include "control/exchange/bridge_exchange.h"
#include "control/providers/sadad/sadad_exchange.h"
#include "control/state.h"
#include "control/win32/tqzpos.h"

namespace qz::win32 {

HRESULT TQZPOS::Sadad_Buy(short DeviceNO, long Amount, short FactorNO, short MessageID, short PortNO,
                          VARIANT_BOOL* Res) {
  return Run([&] {
    if (!Res) throw ComError(E_POINTER, "Invalid pointer");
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
    if (!Res) throw ComError(E_POINTER, "Invalid pointer");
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
    std::array<BSTR*, 11> params{Response_Code, Amount,           Card_Number,      Proccessing_Code,
                                 Transaction_Number, RRN,         Approval_Code,    Transaction_Date,
                                 Transaction_Time,   Merchant_ID, Terminal_ID};
    for (BSTR* p : params)
      if (!p) throw ComError(E_POINTER, "Invalid pointer");
    if (!Res) throw ComError(E_POINTER, "Invalid pointer");
    *Res = nullptr;

    // The in-out texts as the host passed them; each one that changes is
    // released and replaced.
    std::array<std::u16string, 11> texts;
    std::array<std::u16string*, 11> out;
    for (size_t i = 0; i < params.size(); ++i) {
      texts[i] = FromBstr(*params[i]);
      out[i] = &texts[i];
    }
    BridgeExchange ctx(ExchangeDeps());
    const std::u16string result = SadadResultMethod(ctx, state_.Providers, out);

    // Allocate everything first, so that a failure leaves the host's texts.
    std::array<BSTR, 11> fresh{};
    BSTR res = ToBstr(result);
    bool failed = !res;
    for (size_t i = 0; i < params.size() && !failed; ++i) {
      fresh[i] = ToBstr(texts[i]);
      failed = !fresh[i];
    }
    if (failed) {
      ::SysFreeString(res);
      for (BSTR b : fresh) ::SysFreeString(b);
      throw ComError(E_OUTOFMEMORY, "Out of memory");
    }
    for (size_t i = 0; i < params.size(); ++i) {
      ::SysFreeString(*params[i]);
      *params[i] = fresh[i];
    }
    *Res = res;
  });
}

}  // namespace qz::win32
