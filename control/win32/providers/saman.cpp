// Saman Kish: its members of IQZPOS, not yet in this build. Each fails
// with E_NOTIMPL and error information naming it, and hands back empty
// results. This file is replaced when the provider joins the build.
#include "control/win32/tqzpos.h"

namespace qz::win32 {

HRESULT STDMETHODCALLTYPE TQZPOS::SamanKish_Buy(short DeviceNO, long Amount, BSTR Date,
                                                short Factor_NO, BSTR Customer, short PortNO,
                                                VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"SamanKish_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_Samankish_Buy(BSTR* TransactionID, BSTR* Affected_Amount,
                                                  BSTR* Amount, BSTR* Trace_Number, BSTR* RRN,
                                                  BSTR* CardNumber, BSTR* TerminalID,
                                                  BSTR* Response_Code, BSTR* Date_Time,
                                                  BSTR* BatchNumber, BSTR* SN, BSTR* Res) {
  if (Res) *Res = nullptr;
  return NotAvailable(u"R_Samankish_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::SamanKish_Buy2(short DeviceNO, BSTR Amount, BSTR Date,
                                                 BSTR Factor_NO, BSTR Customer, short PortNO,
                                                 VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"SamanKish_Buy2");
}

}  // namespace qz::win32
