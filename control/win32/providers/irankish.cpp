// Iran Kish: its members of IQZPOS, not yet in this build. Each fails
// with E_NOTIMPL and error information naming it, and hands back empty
// results. This file is replaced when the provider joins the build.
#include "control/win32/tqzpos.h"

namespace qz::win32 {

HRESULT STDMETHODCALLTYPE TQZPOS::IranKish_Buy(short DeviceNO, long Amount, BSTR SerialNO,
                                               BSTR TerminalID, BSTR ReceiptionID, short PortNO,
                                               VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"IranKish_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_IranKish_Buy(BSTR* Peygiri_NO, BSTR* RRN, BSTR* Response_Code,
                                                 BSTR* SN, BSTR* Transaction_Date,
                                                 BSTR* Transaction_Time, BSTR* Amount,
                                                 BSTR* Receiption_ID, BSTR* Terminal_ID,
                                                 BSTR* Card_NO, BSTR* Res) {
  if (Res) *Res = nullptr;
  return NotAvailable(u"R_IranKish_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::IranKish_Buy2(short DeviceNO, BSTR Amount, BSTR SerialNO,
                                                BSTR TerminalID, BSTR ReceiptionID, short PortNO,
                                                VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"IranKish_Buy2");
}

HRESULT STDMETHODCALLTYPE TQZPOS::IranKish_Initial(BSTR Serial_NO, BSTR Terminal_ID,
                                                   BSTR Receiption_ID, VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"IranKish_Initial");
}

HRESULT STDMETHODCALLTYPE TQZPOS::Irankish_Setting(BSTR SerialNO, BSTR TerminalID,
                                                   BSTR ReceiptionID) {
  return NotAvailable(u"Irankish_Setting");
}

}  // namespace qz::win32
