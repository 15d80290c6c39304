// TQZPOS: NavaCo's purchase, result and cancel methods over the exchange
// steps.
#include "control/providers/navaco/navaco_exchange.h"
#include "control/win32/providers/member_body.h"

namespace qz::win32 {

// Has only a text form. The amount and both printed texts go to NavacoPurchase as separate
// arguments, not in an argument struct. Res is False until the purchase returns its Boolean.
HRESULT STDMETHODCALLTYPE TQZPOS::NavaCo(BSTR N_Amount, BSTR N_Merchant_Text, BSTR N_Customer_Text,
                                         short PortNO, VARIANT_BOOL* Res) {
  return RequestMember(Res, [&](ProviderCall& call) {
    return NavacoPurchase(call.ctx, call.buffer, call.results, FromBstr(N_Amount),
                          FromBstr(N_Merchant_Text), FromBstr(N_Customer_Text), PortNO);
  });
}

// Ten in-out texts. NavacoResultMethod's values replace them and Res only if it completes.
HRESULT STDMETHODCALLTYPE TQZPOS::R_NavaCo(BSTR* NavacoR_Trans_Code, BSTR* NavacoR_STAN,
                                           BSTR* NavacoR_RRN, BSTR* NavacoR_Terminal,
                                           BSTR* NavacoR_Merchant, BSTR* NavacoR_PAN,
                                           BSTR* NavacoR_Amount, BSTR* NavacoR_Dat,
                                           BSTR* NavacoR_Tim, BSTR* NavacoR_transactionStatus,
                                           BSTR* Res) {
  return ResultMember(
      {NavacoR_Trans_Code, NavacoR_STAN, NavacoR_RRN, NavacoR_Terminal, NavacoR_Merchant,
       NavacoR_PAN, NavacoR_Amount, NavacoR_Dat, NavacoR_Tim, NavacoR_transactionStatus},
      Res, &NavacoResultMethod);
}

// Returns Cancel's HRESULT for NavaCo's company unchanged.
HRESULT TQZPOS::Navaco_Cancel() { return Cancel(kNavacoProvider.company); }

}  // namespace qz::win32
