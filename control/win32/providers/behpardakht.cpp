// Behpardakht: its members of IQZPOS, not yet in this build. Each fails
// with E_NOTIMPL and error information naming it, and hands back empty
// results. This file is replaced when the provider joins the build.
#include "control/win32/tqzpos.h"

namespace qz::win32 {

HRESULT STDMETHODCALLTYPE TQZPOS::Behpardakht_Buy(short DeviceNO, long Amount, short RequestNO,
                                                  BSTR Message_Chap, short PortNO,
                                                  VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Behpardakht_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_BehPardakht_Buy(BSTR* Transaction_SN, BSTR* Amount, BSTR* RRN,
                                                    BSTR* Date, BSTR* Terminal_ID,
                                                    BSTR* Card_Number, BSTR* Time,
                                                    BSTR* Shomare_Hesab, BSTR* Res) {
  if (Res) *Res = nullptr;
  return NotAvailable(u"R_BehPardakht_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_BehPardakht_Buy2(BSTR* Response_Code, BSTR* Transaction_SN,
                                                     BSTR* Amount, BSTR* RRN, BSTR* Trans_Date,
                                                     BSTR* Terminal_ID, BSTR* Card_Number,
                                                     BSTR* Trans_Time, BSTR* Shomare_Hesab,
                                                     BSTR* Res) {
  if (Res) *Res = nullptr;
  return NotAvailable(u"R_BehPardakht_Buy2");
}

HRESULT STDMETHODCALLTYPE TQZPOS::Behpardakht_Buy2(short DeviceNO, BSTR Amount, BSTR RequestNO,
                                                   BSTR Message_Chap, short PortNO,
                                                   VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Behpardakht_Buy2");
}

HRESULT STDMETHODCALLTYPE TQZPOS::BehPardakht_Protochol(short Select_Type) {
  return NotAvailable(u"BehPardakht_Protochol");
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_BehPardakht(BSTR* Response_Code, BSTR* Transaction_SN,
                                                BSTR* Amount, BSTR* RRN, BSTR* Trans_Date,
                                                BSTR* Terminal_ID, BSTR* Card_Number,
                                                BSTR* Trans_Time, BSTR* Shomare_Hesab,
                                                BSTR* Trace_Number, BSTR* Res) {
  if (Res) *Res = nullptr;
  return NotAvailable(u"R_BehPardakht");
}

}  // namespace qz::win32
