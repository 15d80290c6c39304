// TQZPOS: NavaCo's purchase and result methods over the exchange steps.
#include "control/exchange/bridge_exchange.h"
#include "control/providers/navaco/navaco_exchange.h"
#include "control/state.h"
#include "control/win32/result_texts.h"
#include "control/win32/tqzpos.h"

namespace qz::win32 {

HRESULT STDMETHODCALLTYPE TQZPOS::NavaCo(BSTR N_Amount, BSTR N_Merchant_Text, BSTR N_Customer_Text,
                                         short PortNO, VARIANT_BOOL* Res) {
  return Run([&] {
    CheckOutPointer(Res);
    *Res = VARIANT_FALSE;
    BridgeExchange ctx(ExchangeDeps());
    const bool ok = NavacoPurchase(ctx, state_.Port.MessageBuffer, state_.Providers, FromBstr(N_Amount),
                                   FromBstr(N_Merchant_Text), FromBstr(N_Customer_Text), PortNO);
    *Res = ToVariantBool(ok);
  });
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_NavaCo(BSTR* NavacoR_Trans_Code, BSTR* NavacoR_STAN,
                                           BSTR* NavacoR_RRN, BSTR* NavacoR_Terminal,
                                           BSTR* NavacoR_Merchant, BSTR* NavacoR_PAN,
                                           BSTR* NavacoR_Amount, BSTR* NavacoR_Dat,
                                           BSTR* NavacoR_Tim, BSTR* NavacoR_transactionStatus,
                                           BSTR* Res) {
  return Run([&] {
    ResultTexts<10> texts({NavacoR_Trans_Code, NavacoR_STAN, NavacoR_RRN, NavacoR_Terminal, NavacoR_Merchant,
                           NavacoR_PAN, NavacoR_Amount, NavacoR_Dat, NavacoR_Tim, NavacoR_transactionStatus},
                          Res);
    BridgeExchange ctx(ExchangeDeps());
    const std::u16string result = NavacoResultMethod(ctx, state_.Providers, texts.Fields());
    texts.Commit(result);
  });
}

}  // namespace qz::win32
