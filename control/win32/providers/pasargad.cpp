// Pasargad: its members of IQZPOS, not yet in this build. Each fails
// with E_NOTIMPL and error information naming it, and hands back empty
// results. This file is replaced when the provider joins the build.
#include "control/win32/tqzpos.h"

namespace qz::win32 {

HRESULT STDMETHODCALLTYPE TQZPOS::Pasargad_Buy(short DeviceNO, short ProcessType,
                                               short Transaction_Type, short Estelam_Type,
                                               short RequestNO, long Amount_Charge,
                                               BSTR Sharge_Code, BSTR Gabz_ID, BSTR Pardakht_ID,
                                               BSTR Peygiri_avalie_bargasht, BSTR Pass_Mojodi,
                                               short PortNO, VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Pasargad_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::Pasargad_Cancel_Transaction(short DeviceNO, short PortNO,
                                                              VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Pasargad_Cancel_Transaction");
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_Pasargad_Buy(BSTR* Request_Number, BSTR* Transaction_Status,
                                                 BSTR* Amount, BSTR* Card_Number,
                                                 BSTR* Transaction_SN, BSTR* Date_Time, BSTR* RRN,
                                                 BSTR* Terminal_Number, BSTR* Market_ID,
                                                 BSTR* Software_Ver, BSTR* Unic_Transaction_SN,
                                                 BSTR* Res) {
  if (Res) *Res = nullptr;
  return NotAvailable(u"R_Pasargad_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::Pasargad_Buy2(short DeviceNO, short ProcessType,
                                                short Transaction_Type, short Estelam_Type,
                                                BSTR RequestNO, BSTR Amount_Charge,
                                                BSTR Sharge_Code, BSTR Gabz_ID, BSTR Pardakht_ID,
                                                BSTR Peygiri_avalie_bargasht, BSTR Pass_Mojodi,
                                                short PortNO, VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Pasargad_Buy2");
}

}  // namespace qz::win32
