// Pardakht Novin Arian: its members of IQZPOS, not yet in this build. Each fails
// with E_NOTIMPL and error information naming it, and hands back empty
// results. This file is replaced when the provider joins the build.
#include "control/win32/tqzpos.h"

namespace qz::win32 {

HRESULT STDMETHODCALLTYPE TQZPOS::PardakhtNovinArian(short DeviceNO, long Amount, short PortNO,
                                                     VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"PardakhtNovinArian");
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_Pardakht_Novin_Buy(BSTR* Response_Code, BSTR* Action_Code,
                                                       BSTR* RRN, BSTR* Terminal_ID,
                                                       BSTR* Card_Number,
                                                       BSTR* Transaction_Terminal, BSTR* Date_Time,
                                                       BSTR* Amount, BSTR* Res) {
  if (Res) *Res = nullptr;
  return NotAvailable(u"R_Pardakht_Novin_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::Pardakht_Novin_Arian2(short DeviceNO, BSTR Amount, short PortNO,
                                                        VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Pardakht_Novin_Arian2");
}

}  // namespace qz::win32
