// Sayan Card: its members of IQZPOS, not yet in this build. Each fails
// with E_NOTIMPL and error information naming it, and hands back empty
// results. This file is replaced when the provider joins the build.
#include "control/win32/tqzpos.h"

namespace qz::win32 {

HRESULT STDMETHODCALLTYPE TQZPOS::Sayan_Buy(short DeviceNO, long Amount, short PortNO,
                                            VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Sayan_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_SayanCard_Buy(BSTR* Response_Code, BSTR* RRN,
                                                  BSTR* Trace_Number, BSTR* Date_Time, BSTR* Res) {
  if (Res) *Res = nullptr;
  return NotAvailable(u"R_SayanCard_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::Sayan_Buy2(short DeviceNO, BSTR Amount, short Port_NO,
                                             VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Sayan_Buy2");
}

}  // namespace qz::win32
