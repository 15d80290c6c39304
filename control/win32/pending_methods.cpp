// Members of IQZPOS whose parts of the control are not in this build: the
// purchases, results and settings of every provider but Sadad, and the
// company-number methods. Each fails with E_NOTIMPL and error information
// naming it, and hands back empty results. A part that joins the build
// takes its members out of this file.
#include "control/win32/tqzpos.h"

namespace qz::win32 {

HRESULT STDMETHODCALLTYPE TQZPOS::Sayan_Buy(short DeviceNO, long Amount, short PortNO,
                                            VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Sayan_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::PardakhtNovinArian(short DeviceNO, long Amount, short PortNO,
                                                     VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"PardakhtNovinArian");
}

HRESULT STDMETHODCALLTYPE TQZPOS::SamanKish_Buy(short DeviceNO, long Amount, BSTR Date,
                                                short Factor_NO, BSTR Customer, short PortNO,
                                                VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"SamanKish_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::Parsian_Buy(short DeviceNO, BSTR PreCode, long Amount,
                                              BSTR Currency, BSTR CardHolderReciept,
                                              BSTR MerchantReceipt, BSTR CardHolderTitle,
                                              BSTR MerchantTitle, BSTR Service, BSTR ServiceGroup,
                                              BSTR Date, short FactorNO, BSTR Customer,
                                              short PortNO, VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Parsian_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::Fanava_Buy(short DeviceNO, long Amount, short FactorNO,
                                             BSTR AdditionalText, short PortNO, VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Fanava_Buy");
}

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

HRESULT STDMETHODCALLTYPE TQZPOS::Behpardakht_Buy(short DeviceNO, long Amount, short RequestNO,
                                                  BSTR Message_Chap, short PortNO,
                                                  VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Behpardakht_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::IranKish_Buy(short DeviceNO, long Amount, BSTR SerialNO,
                                               BSTR TerminalID, BSTR ReceiptionID, short PortNO,
                                               VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"IranKish_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::Asanpardakht_Buy(short DeviceNO, long Amount, short FactorNO,
                                                   short MessageID, short PortNO,
                                                   VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Asanpardakht_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_Samankish_Buy(BSTR* TransactionID, BSTR* Affected_Amount,
                                                  BSTR* Amount, BSTR* Trace_Number, BSTR* RRN,
                                                  BSTR* CardNumber, BSTR* TerminalID,
                                                  BSTR* Response_Code, BSTR* Date_Time,
                                                  BSTR* BatchNumber, BSTR* SN, BSTR* Res) {
  if (Res) *Res = nullptr;
  return NotAvailable(u"R_Samankish_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_Fanava_Buy(BSTR* ResponseCode, BSTR* ActionCode, BSTR* RRN,
                                               BSTR* Terminal_Code, BSTR* Card_Number,
                                               BSTR* Transaction_Terminal, BSTR* Date_Time,
                                               BSTR* Amount, BSTR* Res) {
  if (Res) *Res = nullptr;
  return NotAvailable(u"R_Fanava_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_Parsian_Buy(BSTR* Transaction_SN, BSTR* Affected_Amount,
                                                BSTR* Amount, BSTR* RRN, BSTR* Card_Number,
                                                BSTR* Terminal_ID, BSTR* Response_Code, BSTR* Res) {
  if (Res) *Res = nullptr;
  return NotAvailable(u"R_Parsian_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_BehPardakht_Buy(BSTR* Transaction_SN, BSTR* Amount, BSTR* RRN,
                                                    BSTR* Date, BSTR* Terminal_ID,
                                                    BSTR* Card_Number, BSTR* Time,
                                                    BSTR* Shomare_Hesab, BSTR* Res) {
  if (Res) *Res = nullptr;
  return NotAvailable(u"R_BehPardakht_Buy");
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

HRESULT STDMETHODCALLTYPE TQZPOS::R_IranKish_Buy(BSTR* Peygiri_NO, BSTR* RRN, BSTR* Response_Code,
                                                 BSTR* SN, BSTR* Transaction_Date,
                                                 BSTR* Transaction_Time, BSTR* Amount,
                                                 BSTR* Receiption_ID, BSTR* Terminal_ID,
                                                 BSTR* Card_NO, BSTR* Res) {
  if (Res) *Res = nullptr;
  return NotAvailable(u"R_IranKish_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_Pardakht_Novin_Buy(BSTR* Response_Code, BSTR* Action_Code,
                                                       BSTR* RRN, BSTR* Terminal_ID,
                                                       BSTR* Card_Number,
                                                       BSTR* Transaction_Terminal, BSTR* Date_Time,
                                                       BSTR* Amount, BSTR* Res) {
  if (Res) *Res = nullptr;
  return NotAvailable(u"R_Pardakht_Novin_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_SayanCard_Buy(BSTR* Response_Code, BSTR* RRN,
                                                  BSTR* Trace_Number, BSTR* Date_Time, BSTR* Res) {
  if (Res) *Res = nullptr;
  return NotAvailable(u"R_SayanCard_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_AsanPardakht_Buy(BSTR* Response_Code, BSTR* Amount, BSTR* RRN,
                                                     BSTR* Trace_NO, BSTR* Date_Time,
                                                     BSTR* Merchant_ID, BSTR* Terminal_ID,
                                                     BSTR* Card_Number, BSTR* Message_ID,
                                                     BSTR* Res) {
  if (Res) *Res = nullptr;
  return NotAvailable(u"R_AsanPardakht_Buy");
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_Parsian_Buy2(BSTR* Transaction_SN, BSTR* Trace_NO,
                                                 BSTR* Affected_Amount, BSTR* Amount, BSTR* RRN,
                                                 BSTR* Card_Number, BSTR* Terminal_ID,
                                                 BSTR* Response_Code, BSTR* Res) {
  if (Res) *Res = nullptr;
  return NotAvailable(u"R_Parsian_Buy2");
}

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

HRESULT STDMETHODCALLTYPE TQZPOS::R_BehPardakht_Buy2(BSTR* Response_Code, BSTR* Transaction_SN,
                                                     BSTR* Amount, BSTR* RRN, BSTR* Trans_Date,
                                                     BSTR* Terminal_ID, BSTR* Card_Number,
                                                     BSTR* Trans_Time, BSTR* Shomare_Hesab,
                                                     BSTR* Res) {
  if (Res) *Res = nullptr;
  return NotAvailable(u"R_BehPardakht_Buy2");
}

HRESULT STDMETHODCALLTYPE TQZPOS::Asanpardakht_Buy2(short DeviceNO, BSTR Amount, BSTR FactorNO,
                                                    BSTR MessageID, short PortNO,
                                                    VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Asanpardakht_Buy2");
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

HRESULT STDMETHODCALLTYPE TQZPOS::SamanKish_Buy2(short DeviceNO, BSTR Amount, BSTR Date,
                                                 BSTR Factor_NO, BSTR Customer, short PortNO,
                                                 VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"SamanKish_Buy2");
}

HRESULT STDMETHODCALLTYPE TQZPOS::Fanava_Buy2(short DeviceNO, BSTR Amount, BSTR FactorNO,
                                              BSTR AdditionalText, short PortNO,
                                              VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Fanava_Buy2");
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

HRESULT STDMETHODCALLTYPE TQZPOS::Behpardakht_Buy2(short DeviceNO, BSTR Amount, BSTR RequestNO,
                                                   BSTR Message_Chap, short PortNO,
                                                   VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Behpardakht_Buy2");
}

HRESULT STDMETHODCALLTYPE TQZPOS::Mabna_Card2(short DeviceNO, long Trans_Type, long Terminal_NO,
                                              BSTR Amount, BSTR Trans_NO, BSTR Text, short PortNO,
                                              VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Mabna_Card2");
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

HRESULT STDMETHODCALLTYPE TQZPOS::POS_Send(BSTR POS_Company, BSTR Amount, BSTR Factor_NO,
                                           BSTR Prn_Message, short PortNO, VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"POS_Send");
}

HRESULT STDMETHODCALLTYPE TQZPOS::Sayan_Buy2(short DeviceNO, BSTR Amount, short Port_NO,
                                             VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Sayan_Buy2");
}

HRESULT STDMETHODCALLTYPE TQZPOS::Pardakht_Novin_Arian2(short DeviceNO, BSTR Amount, short PortNO,
                                                        VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Pardakht_Novin_Arian2");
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

HRESULT STDMETHODCALLTYPE TQZPOS::Mabna_Card3(short DeviceNO, short Trans_Type, BSTR Terminal_NO,
                                              BSTR Amount, BSTR Trans_NO, BSTR Text, short PortNO,
                                              VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"Mabna_Card3");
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

HRESULT STDMETHODCALLTYPE TQZPOS::Irankish_Setting(BSTR SerialNO, BSTR TerminalID,
                                                   BSTR ReceiptionID) {
  return NotAvailable(u"Irankish_Setting");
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

HRESULT STDMETHODCALLTYPE TQZPOS::POS_Response2(BSTR* Company, BSTR* Response_Code,
                                                BSTR* Card_Number, BSTR* Action_Code, BSTR* RRN,
                                                BSTR* Trace_NO, BSTR* Terminal_ID, BSTR* S_N,
                                                BSTR* Res) {
  if (Res) *Res = nullptr;
  return NotAvailable(u"POS_Response2");
}

HRESULT STDMETHODCALLTYPE TQZPOS::Set_Mabna_Version(short M_Version) {
  return NotAvailable(u"Set_Mabna_Version");
}

HRESULT STDMETHODCALLTYPE TQZPOS::NavaCo(BSTR N_Amount, BSTR N_Merchant_Text, BSTR N_Customer_Text,
                                         short PortNO, VARIANT_BOOL* Res) {
  if (Res) *Res = VARIANT_FALSE;
  return NotAvailable(u"NavaCo");
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_NavaCo(BSTR* NavacoR_Trans_Code, BSTR* NavacoR_STAN,
                                           BSTR* NavacoR_RRN, BSTR* NavacoR_Terminal,
                                           BSTR* NavacoR_Merchant, BSTR* NavacoR_PAN,
                                           BSTR* NavacoR_Amount, BSTR* NavacoR_Dat,
                                           BSTR* NavacoR_Tim, BSTR* NavacoR_transactionStatus,
                                           BSTR* Res) {
  if (Res) *Res = nullptr;
  return NotAvailable(u"R_NavaCo");
}

}  // namespace qz::win32
