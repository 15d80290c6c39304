// NavaCo: its members of IQZPOS, not yet in this build. Each fails
// with E_NOTIMPL and error information naming it, and hands back empty
// results. This file is replaced when the provider joins the build.
#include "control/win32/tqzpos.h"

namespace qz::win32 {

HRESULT STDMETHODCALLTYPE TQZPOS::NavaCo(BSTR N_Amount, BSTR N_Merchant_Text, BSTR N_Customer_Text,
                                         short PortNO, VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"NavaCo");
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_NavaCo(BSTR* NavacoR_Trans_Code, BSTR* NavacoR_STAN,
                                           BSTR* NavacoR_RRN, BSTR* NavacoR_Terminal,
                                           BSTR* NavacoR_Merchant, BSTR* NavacoR_PAN,
                                           BSTR* NavacoR_Amount, BSTR* NavacoR_Dat,
                                           BSTR* NavacoR_Tim, BSTR* NavacoR_transactionStatus,
                                           BSTR* Res) {
  if (Res) *Res = nullptr;
  return NotAvailable(u"R_NavaCo");
}

}  // namespace qz::win32
