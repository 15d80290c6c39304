// Mabna Card: its members of IQZPOS, not yet in this build. Each fails
// with E_NOTIMPL and error information naming it, and hands back empty
// results. This file is replaced when the provider joins the build.
#include "control/win32/tqzpos.h"

namespace qz::win32 {

HRESULT STDMETHODCALLTYPE TQZPOS::Mabna_Card(short DeviceNO, long Trans_Type, long Terminal_NO,
                                             long Amount, long Trans_NO, BSTR Text, short PortNO,
                                             VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Mabna_Card");
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_Mabna_Card(BSTR* Application_Name, BSTR* Message_Type,
                                               BSTR* ApplicationResponse_Code,
                                               BSTR* Switch_Response_code, BSTR* Terminal_ID,
                                               BSTR* Amount, BSTR* STAN,
                                               BSTR* Primary_Account_Number, BSTR* Time_Local_Trans,
                                               BSTR* Date_Local_Trans, BSTR* System_Trace_Number,
                                               BSTR* Approval_Code, BSTR* Pos_Serial, BSTR* Res) {
  if (Res) *Res = nullptr;
  return NotAvailable(u"R_Mabna_Card");
}

HRESULT STDMETHODCALLTYPE TQZPOS::Mabna_Card2(short DeviceNO, long Trans_Type, long Terminal_NO,
                                              BSTR Amount, BSTR Trans_NO, BSTR Text, short PortNO,
                                              VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Mabna_Card2");
}

HRESULT STDMETHODCALLTYPE TQZPOS::Mabna_Card3(short DeviceNO, short Trans_Type, BSTR Terminal_NO,
                                              BSTR Amount, BSTR Trans_NO, BSTR Text, short PortNO,
                                              VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Mabna_Card3");
}

HRESULT STDMETHODCALLTYPE TQZPOS::Set_Mabna_Version(short M_Version) {
  return NotAvailable(u"Set_Mabna_Version");
}

}  // namespace qz::win32
