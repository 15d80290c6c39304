// Fan Ava: its members of IQZPOS, not yet in this build. Each fails
// with E_NOTIMPL and error information naming it, and hands back empty
// results. This file is replaced when the provider joins the build.
#include "control/win32/tqzpos.h"

namespace qz::win32 {

HRESULT STDMETHODCALLTYPE TQZPOS::Fanava_Buy(short DeviceNO, long Amount, short FactorNO,
                                             BSTR AdditionalText, short PortNO, VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Fanava_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_Fanava_Buy(BSTR* ResponseCode, BSTR* ActionCode, BSTR* RRN,
                                               BSTR* Terminal_Code, BSTR* Card_Number,
                                               BSTR* Transaction_Terminal, BSTR* Date_Time,
                                               BSTR* Amount, BSTR* Res) {
  if (Res) *Res = nullptr;
  return NotAvailable(u"R_Fanava_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::Fanava_Buy2(short DeviceNO, BSTR Amount, BSTR FactorNO,
                                              BSTR AdditionalText, short PortNO,
                                              VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Fanava_Buy2");
}

}  // namespace qz::win32
