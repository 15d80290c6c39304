// Parsian: its members of IQZPOS, not yet in this build. Each fails
// with E_NOTIMPL and error information naming it, and hands back empty
// results. This file is replaced when the provider joins the build.
#include "control/win32/tqzpos.h"

namespace qz::win32 {

HRESULT STDMETHODCALLTYPE TQZPOS::Parsian_Buy(short DeviceNO, BSTR PreCode, long Amount,
                                              BSTR Currency, BSTR CardHolderReciept,
                                              BSTR MerchantReceipt, BSTR CardHolderTitle,
                                              BSTR MerchantTitle, BSTR Service, BSTR ServiceGroup,
                                              BSTR Date, short FactorNO, BSTR Customer,
                                              short PortNO, VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Parsian_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_Parsian_Buy(BSTR* Transaction_SN, BSTR* Affected_Amount,
                                                BSTR* Amount, BSTR* RRN, BSTR* Card_Number,
                                                BSTR* Terminal_ID, BSTR* Response_Code, BSTR* Res) {
  if (Res) *Res = nullptr;
  return NotAvailable(u"R_Parsian_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_Parsian_Buy2(BSTR* Transaction_SN, BSTR* Trace_NO,
                                                 BSTR* Affected_Amount, BSTR* Amount, BSTR* RRN,
                                                 BSTR* Card_Number, BSTR* Terminal_ID,
                                                 BSTR* Response_Code, BSTR* Res) {
  if (Res) *Res = nullptr;
  return NotAvailable(u"R_Parsian_Buy2");
}

HRESULT STDMETHODCALLTYPE TQZPOS::Parsian_Buy2(short DeviceNO, BSTR PreCode, long Amount,
                                               BSTR Currency, BSTR CardHolderReciept,
                                               BSTR MerchantReceipt, BSTR CardHolderTitle,
                                               BSTR MerchantTitle, BSTR Service, BSTR ServiceGroup,
                                               BSTR Date, BSTR FactorNO, BSTR Customer,
                                               short PortNO, VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Parsian_Buy2");
}

HRESULT STDMETHODCALLTYPE TQZPOS::Parsian_Buy3(short DeviceNO, BSTR PreCode, BSTR Amount,
                                               BSTR Currency, BSTR CardHolderReciept,
                                               BSTR MerchantReceipt, BSTR CardHolderTitle,
                                               BSTR MerchantTitle, BSTR Service, BSTR ServiceGroup,
                                               BSTR Date, BSTR FactorNO, BSTR Customer,
                                               short PortNO, VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Parsian_Buy3");
}

}  // namespace qz::win32
