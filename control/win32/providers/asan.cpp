// Asan Pardakht: its members of IQZPOS, not yet in this build. Each fails
// with E_NOTIMPL and error information naming it, and hands back empty
// results. This file is replaced when the provider joins the build.
#include "control/win32/tqzpos.h"

namespace qz::win32 {

HRESULT STDMETHODCALLTYPE TQZPOS::Asanpardakht_Buy(short DeviceNO, long Amount, short FactorNO,
                                                   short MessageID, short PortNO,
                                                   VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Asanpardakht_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_AsanPardakht_Buy(BSTR* Response_Code, BSTR* Amount, BSTR* RRN,
                                                     BSTR* Trace_NO, BSTR* Date_Time,
                                                     BSTR* Merchant_ID, BSTR* Terminal_ID,
                                                     BSTR* Card_Number, BSTR* Message_ID,
                                                     BSTR* Res) {
  if (Res) *Res = nullptr;
  return NotAvailable(u"R_AsanPardakht_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::Asanpardakht_Buy2(short DeviceNO, BSTR Amount, BSTR FactorNO,
                                                    BSTR MessageID, short PortNO,
                                                    VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Asanpardakht_Buy2");
}

}  // namespace qz::win32
