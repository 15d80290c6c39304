// The company-number methods, not yet in this build. Each fails with
// E_NOTIMPL and error information naming it, and hands back empty results.
// This file is replaced when they join the build.
#include "control/win32/tqzpos.h"

namespace qz::win32 {

HRESULT STDMETHODCALLTYPE TQZPOS::POS_Send(BSTR POS_Company, BSTR Amount, BSTR Factor_NO,
                                           BSTR Prn_Message, short PortNO, VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"POS_Send");
}

HRESULT STDMETHODCALLTYPE TQZPOS::POS_Response(short Company, BSTR* Response_Code,
                                               BSTR* Card_Number, BSTR* Action_Code, BSTR* RRN,
                                               BSTR* Trace_NO, BSTR* Terminal_ID, BSTR* S_N,
                                               BSTR* Res) {
  if (Res) *Res = nullptr;
  return NotAvailable(u"POS_Response");
}

HRESULT STDMETHODCALLTYPE TQZPOS::Cancel_Wait(short Company, VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Cancel_Wait");
}

HRESULT STDMETHODCALLTYPE TQZPOS::POS_Response2(BSTR* Company, BSTR* Response_Code,
                                                BSTR* Card_Number, BSTR* Action_Code, BSTR* RRN,
                                                BSTR* Trace_NO, BSTR* Terminal_ID, BSTR* S_N,
                                                BSTR* Res) {
  if (Res) *Res = nullptr;
  return NotAvailable(u"POS_Response2");
}

}  // namespace qz::win32
