// TQZPOS: the QZTALLIX control object, one per control instance. It owns
// its form (window, device list, timer), its hidden device window and its
// connection points; everything else lives in the process-wide state.
//
// The object is the control's COM identity: IQZPOS (dual, IDispatch over
// the type library) and the ActiveX interfaces a container uses to embed,
// activate, draw and persist it.
#pragma once

#include <ocidl.h>
#include <olectl.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "control/event_loop.h"
#include "control/exchange/bridge_exchange.h"
#include "control/links/hid_link.h"
#include "win32/com_util.h"
#include "control/win32/connection_point.h"
#include "control/win32/errors.h"
#include "control/win32/form.h"
#include "control/win32/module.h"
#include "control/win32/window_util.h"

namespace qz {
class BridgeQueries;
class BridgeState;
class DeviceDiscovery;
class HidController;
class HidDevice;
class HidLink;
class HostFiles;
class RandomSource;
class StorageLink;
class StorageLinkChannel;
enum class Company : int16_t;
}  // namespace qz

namespace qz::win32 {

// Misc status of the class: OLEMISC_SIMPLEFRAME, OLEMISC_ACTSLIKELABEL,
// OLEMISC_RECOMPOSEONRESIZE, OLEMISC_CANTLINKINSIDE, OLEMISC_INSIDEOUT,
// OLEMISC_ACTIVATEWHENVISIBLE and OLEMISC_SETCLIENTSITEFIRST.
constexpr DWORD kMiscStatus = 205201;
static_assert(kMiscStatus ==
              (OLEMISC_SIMPLEFRAME | OLEMISC_ACTSLIKELABEL | OLEMISC_RECOMPOSEONRESIZE |
               OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT | OLEMISC_ACTIVATEWHENVISIBLE |
               OLEMISC_SETCLIENTSITEFIRST));

class FontNotifySink;
class WinEventLoop;

class TQZPOS final : public IQZPOS,
                     public IOleObject,
                     public IOleInPlaceObject,
                     public IOleInPlaceActiveObject,
                     public IOleControl,
                     public IViewObject2,
                     public IPersistStreamInit,
                     public IPersistStorage,
                     public IPersistPropertyBag,
                     public IProvideClassInfo2,
                     public IConnectionPointContainer,
                     public ISpecifyPropertyPages,
                     public ISupportErrorInfo,
                     private FormEvents,
                     private WindowHandler {
 public:
  // Creates a control and initialises it, as the class factory does for
  // every creation request.
  static HRESULT CreateInstance(REFIID riid, void** ppv);

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDispatch (resolved against the type library)
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                                   UINT* argErr) override;

  // IQZPOS, in vtable order
  HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL* Value) override;
  HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL Value) override;
  HRESULT STDMETHODCALLTYPE get_AutoScroll(VARIANT_BOOL* Value) override;
  HRESULT STDMETHODCALLTYPE put_AutoScroll(VARIANT_BOOL Value) override;
  HRESULT STDMETHODCALLTYPE get_AutoSize(VARIANT_BOOL* Value) override;
  HRESULT STDMETHODCALLTYPE put_AutoSize(VARIANT_BOOL Value) override;
  HRESULT STDMETHODCALLTYPE get_AxBorderStyle(::TxActiveFormBorderStyle* Value) override;
  HRESULT STDMETHODCALLTYPE put_AxBorderStyle(::TxActiveFormBorderStyle Value) override;
  HRESULT STDMETHODCALLTYPE get_Caption(BSTR* Value) override;
  HRESULT STDMETHODCALLTYPE put_Caption(BSTR Value) override;
  HRESULT STDMETHODCALLTYPE get_Color(OLE_COLOR* Value) override;
  HRESULT STDMETHODCALLTYPE put_Color(OLE_COLOR Value) override;
  HRESULT STDMETHODCALLTYPE get_Font(IFontDisp** Value) override;
  HRESULT STDMETHODCALLTYPE put_Font(IFontDisp* Value) override;
  HRESULT STDMETHODCALLTYPE putref_Font(IFontDisp* Value) override;
  HRESULT STDMETHODCALLTYPE get_KeyPreview(VARIANT_BOOL* Value) override;
  HRESULT STDMETHODCALLTYPE put_KeyPreview(VARIANT_BOOL Value) override;
  HRESULT STDMETHODCALLTYPE get_PixelsPerInch(long* Value) override;
  HRESULT STDMETHODCALLTYPE put_PixelsPerInch(long Value) override;
  HRESULT STDMETHODCALLTYPE get_PrintScale(::TxPrintScale* Value) override;
  HRESULT STDMETHODCALLTYPE put_PrintScale(::TxPrintScale Value) override;
  HRESULT STDMETHODCALLTYPE get_Scaled(VARIANT_BOOL* Value) override;
  HRESULT STDMETHODCALLTYPE put_Scaled(VARIANT_BOOL Value) override;
  HRESULT STDMETHODCALLTYPE get_Active(VARIANT_BOOL* Value) override;
  HRESULT STDMETHODCALLTYPE get_DropTarget(VARIANT_BOOL* Value) override;
  HRESULT STDMETHODCALLTYPE put_DropTarget(VARIANT_BOOL Value) override;
  HRESULT STDMETHODCALLTYPE get_HelpFile(BSTR* Value) override;
  HRESULT STDMETHODCALLTYPE put_HelpFile(BSTR Value) override;
  HRESULT STDMETHODCALLTYPE get_DoubleBuffered(VARIANT_BOOL* Value) override;
  HRESULT STDMETHODCALLTYPE put_DoubleBuffered(VARIANT_BOOL Value) override;
  HRESULT STDMETHODCALLTYPE get_AlignDisabled(VARIANT_BOOL* Value) override;
  HRESULT STDMETHODCALLTYPE get_VisibleDockClientCount(long* Value) override;
  HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL* Value) override;
  HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL Value) override;
  HRESULT STDMETHODCALLTYPE get_Cursor(short* Value) override;
  HRESULT STDMETHODCALLTYPE put_Cursor(short Value) override;
  HRESULT STDMETHODCALLTYPE get_HelpType(::TxHelpType* Value) override;
  HRESULT STDMETHODCALLTYPE put_HelpType(::TxHelpType Value) override;
  HRESULT STDMETHODCALLTYPE get_HelpKeyword(BSTR* Value) override;
  HRESULT STDMETHODCALLTYPE put_HelpKeyword(BSTR Value) override;
  HRESULT STDMETHODCALLTYPE AboutBox() override;
  HRESULT STDMETHODCALLTYPE POS_Select_Device(short Indx, BSTR* D_Name) override;
  HRESULT STDMETHODCALLTYPE POS_Search_Devices() override;
  HRESULT STDMETHODCALLTYPE POS_DeviceCount(short* Dev_Count) override;
  HRESULT STDMETHODCALLTYPE POS_Set_Vol(BSTR Volume, VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE POS_Dev_INFO(BSTR* Info) override;
  HRESULT STDMETHODCALLTYPE Sayan_Buy(short DeviceNO, long Amount, short PortNO,
                                      VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE PardakhtNovinArian(short DeviceNO, long Amount, short PortNO,
                                               VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE SamanKish_Buy(short DeviceNO, long Amount, BSTR Date, short Factor_NO,
                                          BSTR Customer, short PortNO, VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE Parsian_Buy(short DeviceNO, BSTR PreCode, long Amount, BSTR Currency,
                                        BSTR CardHolderReciept, BSTR MerchantReceipt,
                                        BSTR CardHolderTitle, BSTR MerchantTitle, BSTR Service,
                                        BSTR ServiceGroup, BSTR Date, short FactorNO, BSTR Customer,
                                        short PortNO, VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE Fanava_Buy(short DeviceNO, long Amount, short FactorNO,
                                       BSTR AdditionalText, short PortNO,
                                       VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE Pasargad_Buy(short DeviceNO, short ProcessType, short Transaction_Type,
                                         short Estelam_Type, short RequestNO, long Amount_Charge,
                                         BSTR Sharge_Code, BSTR Gabz_ID, BSTR Pardakht_ID,
                                         BSTR Peygiri_avalie_bargasht, BSTR Pass_Mojodi,
                                         short PortNO, VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE Pasargad_Cancel_Transaction(short DeviceNO, short PortNO,
                                                        VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE Behpardakht_Buy(short DeviceNO, long Amount, short RequestNO,
                                            BSTR Message_Chap, short PortNO,
                                            VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE IranKish_Buy(short DeviceNO, long Amount, BSTR SerialNO,
                                         BSTR TerminalID, BSTR ReceiptionID, short PortNO,
                                         VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE Asanpardakht_Buy(short DeviceNO, long Amount, short FactorNO,
                                             short MessageID, short PortNO,
                                             VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE Sadad_Buy(short DeviceNO, long Amount, short FactorNO, short MessageID,
                                      short PortNO, VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE R_Samankish_Buy(BSTR* TransactionID, BSTR* Affected_Amount,
                                            BSTR* Amount, BSTR* Trace_Number, BSTR* RRN,
                                            BSTR* CardNumber, BSTR* TerminalID, BSTR* Response_Code,
                                            BSTR* Date_Time, BSTR* BatchNumber, BSTR* SN,
                                            BSTR* Res) override;
  HRESULT STDMETHODCALLTYPE R_Fanava_Buy(BSTR* ResponseCode, BSTR* ActionCode, BSTR* RRN,
                                         BSTR* Terminal_Code, BSTR* Card_Number,
                                         BSTR* Transaction_Terminal, BSTR* Date_Time, BSTR* Amount,
                                         BSTR* Res) override;
  HRESULT STDMETHODCALLTYPE R_Parsian_Buy(BSTR* Transaction_SN, BSTR* Affected_Amount, BSTR* Amount,
                                          BSTR* RRN, BSTR* Card_Number, BSTR* Terminal_ID,
                                          BSTR* Response_Code, BSTR* Res) override;
  HRESULT STDMETHODCALLTYPE R_BehPardakht_Buy(BSTR* Transaction_SN, BSTR* Amount, BSTR* RRN,
                                              BSTR* Date, BSTR* Terminal_ID, BSTR* Card_Number,
                                              BSTR* Time, BSTR* Shomare_Hesab, BSTR* Res) override;
  HRESULT STDMETHODCALLTYPE R_Pasargad_Buy(BSTR* Request_Number, BSTR* Transaction_Status,
                                           BSTR* Amount, BSTR* Card_Number, BSTR* Transaction_SN,
                                           BSTR* Date_Time, BSTR* RRN, BSTR* Terminal_Number,
                                           BSTR* Market_ID, BSTR* Software_Ver,
                                           BSTR* Unic_Transaction_SN, BSTR* Res) override;
  HRESULT STDMETHODCALLTYPE R_IranKish_Buy(BSTR* Peygiri_NO, BSTR* RRN, BSTR* Response_Code,
                                           BSTR* SN, BSTR* Transaction_Date, BSTR* Transaction_Time,
                                           BSTR* Amount, BSTR* Receiption_ID, BSTR* Terminal_ID,
                                           BSTR* Card_NO, BSTR* Res) override;
  HRESULT STDMETHODCALLTYPE R_Pardakht_Novin_Buy(BSTR* Response_Code, BSTR* Action_Code, BSTR* RRN,
                                                 BSTR* Terminal_ID, BSTR* Card_Number,
                                                 BSTR* Transaction_Terminal, BSTR* Date_Time,
                                                 BSTR* Amount, BSTR* Res) override;
  HRESULT STDMETHODCALLTYPE R_SayanCard_Buy(BSTR* Response_Code, BSTR* RRN, BSTR* Trace_Number,
                                            BSTR* Date_Time, BSTR* Res) override;
  HRESULT STDMETHODCALLTYPE R_AsanPardakht_Buy(BSTR* Response_Code, BSTR* Amount, BSTR* RRN,
                                               BSTR* Trace_NO, BSTR* Date_Time, BSTR* Merchant_ID,
                                               BSTR* Terminal_ID, BSTR* Card_Number,
                                               BSTR* Message_ID, BSTR* Res) override;
  HRESULT STDMETHODCALLTYPE R_Sadad_Buy(BSTR* Response_Code, BSTR* Amount, BSTR* Card_Number,
                                        BSTR* Proccessing_Code, BSTR* Transaction_Number, BSTR* RRN,
                                        BSTR* Approval_Code, BSTR* Transaction_Date,
                                        BSTR* Transaction_Time, BSTR* Merchant_ID,
                                        BSTR* Terminal_ID, BSTR* Res) override;
  HRESULT STDMETHODCALLTYPE Set_Baud(long Port1_BaudRate, long Port2_BaudRate, long Port3_BaudRate,
                                     VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE Sayan_Cancel() override;
  HRESULT STDMETHODCALLTYPE Asan_Cancel() override;
  HRESULT STDMETHODCALLTYPE Sadad_Cancel() override;
  HRESULT STDMETHODCALLTYPE Saman_Cancel() override;
  HRESULT STDMETHODCALLTYPE FanAva_Cancel() override;
  HRESULT STDMETHODCALLTYPE Parsian_Cancel() override;
  HRESULT STDMETHODCALLTYPE Pasargad_Cancel() override;
  HRESULT STDMETHODCALLTYPE BehPardakht_Cancel() override;
  HRESULT STDMETHODCALLTYPE IranKish_Cancel() override;
  HRESULT STDMETHODCALLTYPE PardakhtNovin_Cancel() override;
  HRESULT STDMETHODCALLTYPE R_Parsian_Buy2(BSTR* Transaction_SN, BSTR* Trace_NO,
                                           BSTR* Affected_Amount, BSTR* Amount, BSTR* RRN,
                                           BSTR* Card_Number, BSTR* Terminal_ID,
                                           BSTR* Response_Code, BSTR* Res) override;
  HRESULT STDMETHODCALLTYPE Mabna_Card(short DeviceNO, long Trans_Type, long Terminal_NO,
                                       long Amount, long Trans_NO, BSTR Text, short PortNO,
                                       VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE R_Mabna_Card(BSTR* Application_Name, BSTR* Message_Type,
                                         BSTR* ApplicationResponse_Code, BSTR* Switch_Response_code,
                                         BSTR* Terminal_ID, BSTR* Amount, BSTR* STAN,
                                         BSTR* Primary_Account_Number, BSTR* Time_Local_Trans,
                                         BSTR* Date_Local_Trans, BSTR* System_Trace_Number,
                                         BSTR* Approval_Code, BSTR* Pos_Serial, BSTR* Res) override;
  HRESULT STDMETHODCALLTYPE Mabna_Cancel() override;
  HRESULT STDMETHODCALLTYPE Get_S_N(BSTR* Res) override;
  HRESULT STDMETHODCALLTYPE POS_Ver(BSTR* Res) override;
  HRESULT STDMETHODCALLTYPE R_BehPardakht_Buy2(BSTR* Response_Code, BSTR* Transaction_SN,
                                               BSTR* Amount, BSTR* RRN, BSTR* Trans_Date,
                                               BSTR* Terminal_ID, BSTR* Card_Number,
                                               BSTR* Trans_Time, BSTR* Shomare_Hesab,
                                               BSTR* Res) override;
  HRESULT STDMETHODCALLTYPE Asanpardakht_Buy2(short DeviceNO, BSTR Amount, BSTR FactorNO,
                                              BSTR MessageID, short PortNO,
                                              VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE Sadad_Buy2(short DeviceNO, BSTR Amount, BSTR FactorNO, BSTR MessageID,
                                       short PortNO, VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE Parsian_Buy2(short DeviceNO, BSTR PreCode, long Amount, BSTR Currency,
                                         BSTR CardHolderReciept, BSTR MerchantReceipt,
                                         BSTR CardHolderTitle, BSTR MerchantTitle, BSTR Service,
                                         BSTR ServiceGroup, BSTR Date, BSTR FactorNO, BSTR Customer,
                                         short PortNO, VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE SamanKish_Buy2(short DeviceNO, BSTR Amount, BSTR Date, BSTR Factor_NO,
                                           BSTR Customer, short PortNO, VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE Fanava_Buy2(short DeviceNO, BSTR Amount, BSTR FactorNO,
                                        BSTR AdditionalText, short PortNO,
                                        VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE Pasargad_Buy2(short DeviceNO, short ProcessType, short Transaction_Type,
                                          short Estelam_Type, BSTR RequestNO, BSTR Amount_Charge,
                                          BSTR Sharge_Code, BSTR Gabz_ID, BSTR Pardakht_ID,
                                          BSTR Peygiri_avalie_bargasht, BSTR Pass_Mojodi,
                                          short PortNO, VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE Behpardakht_Buy2(short DeviceNO, BSTR Amount, BSTR RequestNO,
                                             BSTR Message_Chap, short PortNO,
                                             VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE Mabna_Card2(short DeviceNO, long Trans_Type, long Terminal_NO,
                                        BSTR Amount, BSTR Trans_NO, BSTR Text, short PortNO,
                                        VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE Parsian_Buy3(short DeviceNO, BSTR PreCode, BSTR Amount, BSTR Currency,
                                         BSTR CardHolderReciept, BSTR MerchantReceipt,
                                         BSTR CardHolderTitle, BSTR MerchantTitle, BSTR Service,
                                         BSTR ServiceGroup, BSTR Date, BSTR FactorNO, BSTR Customer,
                                         short PortNO, VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE TAL_LIX_Soft_Ver(BSTR* Res) override;
  HRESULT STDMETHODCALLTYPE POS_Send(BSTR POS_Company, BSTR Amount, BSTR Factor_NO,
                                     BSTR Prn_Message, short PortNO, VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE Sayan_Buy2(short DeviceNO, BSTR Amount, short Port_NO,
                                       VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE Pardakht_Novin_Arian2(short DeviceNO, BSTR Amount, short PortNO,
                                                  VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE IranKish_Buy2(short DeviceNO, BSTR Amount, BSTR SerialNO,
                                          BSTR TerminalID, BSTR ReceiptionID, short PortNO,
                                          VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE IranKish_Initial(BSTR Serial_NO, BSTR Terminal_ID, BSTR Receiption_ID,
                                             VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE Mabna_Card3(short DeviceNO, short Trans_Type, BSTR Terminal_NO,
                                        BSTR Amount, BSTR Trans_NO, BSTR Text, short PortNO,
                                        VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE POS_Response(short Company, BSTR* Response_Code, BSTR* Card_Number,
                                         BSTR* Action_Code, BSTR* RRN, BSTR* Trace_NO,
                                         BSTR* Terminal_ID, BSTR* S_N, BSTR* Res) override;
  HRESULT STDMETHODCALLTYPE Cancel_Wait(short Company, VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE Irankish_Setting(BSTR SerialNO, BSTR TerminalID,
                                             BSTR ReceiptionID) override;
  HRESULT STDMETHODCALLTYPE BehPardakht_Protochol(short Select_Type) override;
  HRESULT STDMETHODCALLTYPE R_BehPardakht(BSTR* Response_Code, BSTR* Transaction_SN, BSTR* Amount,
                                          BSTR* RRN, BSTR* Trans_Date, BSTR* Terminal_ID,
                                          BSTR* Card_Number, BSTR* Trans_Time, BSTR* Shomare_Hesab,
                                          BSTR* Trace_Number, BSTR* Res) override;
  HRESULT STDMETHODCALLTYPE POS_Response2(BSTR* Company, BSTR* Response_Code, BSTR* Card_Number,
                                          BSTR* Action_Code, BSTR* RRN, BSTR* Trace_NO,
                                          BSTR* Terminal_ID, BSTR* S_N, BSTR* Res) override;
  HRESULT STDMETHODCALLTYPE Set_Mabna_Version(short M_Version) override;
  HRESULT STDMETHODCALLTYPE NavaCo(BSTR N_Amount, BSTR N_Merchant_Text, BSTR N_Customer_Text,
                                   short PortNO, VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE R_NavaCo(BSTR* NavacoR_Trans_Code, BSTR* NavacoR_STAN,
                                     BSTR* NavacoR_RRN, BSTR* NavacoR_Terminal,
                                     BSTR* NavacoR_Merchant, BSTR* NavacoR_PAN,
                                     BSTR* NavacoR_Amount, BSTR* NavacoR_Dat, BSTR* NavacoR_Tim,
                                     BSTR* NavacoR_transactionStatus, BSTR* Res) override;
  HRESULT STDMETHODCALLTYPE Navaco_Cancel() override;
  HRESULT STDMETHODCALLTYPE Sadad_POS_Type(short POS_Type) override;
  HRESULT STDMETHODCALLTYPE R_Last_Data(long* CMD_NO, BSTR* STR_D, VARIANT_BOOL* Res) override;
  HRESULT STDMETHODCALLTYPE Check_Interval(long Interval) override;

  // IOleObject
  HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override;
  HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override;
  HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR app, LPCOLESTR obj) override;
  HRESULT STDMETHODCALLTYPE Close(DWORD saveOption) override;
  HRESULT STDMETHODCALLTYPE SetMoniker(DWORD which, IMoniker* mk) override;
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD assign, DWORD which, IMoniker** mk) override;
  HRESULT STDMETHODCALLTYPE InitFromData(IDataObject* data, BOOL creation, DWORD reserved) override;
  HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD reserved, IDataObject** data) override;
  HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG msg, IOleClientSite* site, LONG index,
                                   HWND parent, LPCRECT pos) override;
  HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** verbs) override;
  HRESULT STDMETHODCALLTYPE Update() override;
  HRESULT STDMETHODCALLTYPE IsUpToDate() override;
  HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* clsid) override;
  HRESULT STDMETHODCALLTYPE GetUserType(DWORD form, LPOLESTR* type) override;
  HRESULT STDMETHODCALLTYPE SetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT STDMETHODCALLTYPE Advise(IAdviseSink* sink, DWORD* cookie) override;
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
  HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** e) override;
  HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD aspect, DWORD* status) override;
  HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE* pal) override;

  // IOleWindow (of IOleInPlaceObject and IOleInPlaceActiveObject)
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* hwnd) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enter) override;

  // IOleInPlaceObject
  HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override;
  HRESULT STDMETHODCALLTYPE UIDeactivate() override;
  HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT pos, LPCRECT clip) override;
  HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override;

  // IOleInPlaceActiveObject
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG msg) override;
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL activate) override;
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL activate) override;
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window,
                                         BOOL frame) override;
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL enable) override;

  // IOleControl
  HRESULT STDMETHODCALLTYPE GetControlInfo(CONTROLINFO* info) override;
  HRESULT STDMETHODCALLTYPE OnMnemonic(MSG* msg) override;
  HRESULT STDMETHODCALLTYPE OnAmbientPropertyChange(DISPID id) override;
  HRESULT STDMETHODCALLTYPE FreezeEvents(BOOL freeze) override;

  // IViewObject2
  HRESULT STDMETHODCALLTYPE Draw(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* td,
                                 HDC hdcTarget, HDC hdcDraw, LPCRECTL bounds, LPCRECTL wBounds,
                                 BOOL(STDMETHODCALLTYPE* cont)(ULONG_PTR), ULONG_PTR arg) override;
  HRESULT STDMETHODCALLTYPE GetColorSet(DWORD aspect, LONG index, void* aspectInfo,
                                        DVTARGETDEVICE* td, HDC hicTarget,
                                        LOGPALETTE** colors) override;
  HRESULT STDMETHODCALLTYPE Freeze(DWORD aspect, LONG index, void* aspectInfo,
                                   DWORD* freeze) override;
  HRESULT STDMETHODCALLTYPE Unfreeze(DWORD freeze) override;
  HRESULT STDMETHODCALLTYPE SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
  HRESULT STDMETHODCALLTYPE GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE* td,
                                      LPSIZEL size) override;

  // IPersist (of the three persistence interfaces)
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;

  // IPersistStreamInit (IsDirty also serves IPersistStorage, InitNew also
  // IPersistPropertyBag)
  HRESULT STDMETHODCALLTYPE IsDirty() override;
  HRESULT STDMETHODCALLTYPE Load(LPSTREAM stream) override;
  HRESULT STDMETHODCALLTYPE Save(LPSTREAM stream, BOOL clearDirty) override;
  HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override;
  HRESULT STDMETHODCALLTYPE InitNew() override;

  // IPersistStorage
  HRESULT STDMETHODCALLTYPE InitNew(IStorage* storage) override;
  HRESULT STDMETHODCALLTYPE Load(IStorage* storage) override;
  HRESULT STDMETHODCALLTYPE Save(IStorage* storage, BOOL sameAsLoad) override;
  HRESULT STDMETHODCALLTYPE SaveCompleted(IStorage* storage) override;
  HRESULT STDMETHODCALLTYPE HandsOffStorage() override;

  // IPersistPropertyBag
  HRESULT STDMETHODCALLTYPE Load(IPropertyBag* bag, IErrorLog* log) override;
  HRESULT STDMETHODCALLTYPE Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAll) override;

  // IProvideClassInfo2
  HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetGUID(DWORD kind, GUID* guid) override;

  // IConnectionPointContainer
  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** e) override;
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** cp) override;

  // ISpecifyPropertyPages
  HRESULT STDMETHODCALLTYPE GetPages(CAUUID* pages) override;

  // ISupportErrorInfo
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override;

  // The font notification sink reports a change of the Font object.
  void FontChanged();

  // This control's end of the HID link (its feature-report interface and
  // Timer1) and its event loop.
  HidLink& Link() { return *hidLink_; }
  WinEventLoop& Loop() { return *loop_; }
  // Its HID controller; none while the control is designed.
  HidController* HidDevices() const { return hidController_.get(); }
  // Its device search and selection, over its HID controller (over one that
  // reports nothing while the control is designed).
  DeviceDiscovery& Discovery() { return *discovery_; }

 private:
  TQZPOS();
  ~TQZPOS();

  // Holds a reference to the control for the length of a call.
  class SelfRef {
   public:
    explicit SelfRef(TQZPOS* p) : p_(p) { p_->AddRef(); }
    SelfRef(const SelfRef&) = delete;
    SelfRef& operator=(const SelfRef&) = delete;
    ~SelfRef() { p_->Release(); }

   private:
    TQZPOS* p_;
  };

  // Runs an IQZPOS member's work: the control stays alive for the call, and
  // an exception becomes the call's failing HRESULT with error information.
  // A call that ended the last wait then runs the searches asked for inside it.
  template <class F>
  HRESULT Run(F&& f) {
    SelfRef hold(this);
    const HRESULT hr = CallGuarded(std::forward<F>(f));
    SearchAfterWait();
    return hr;
  }
  void SearchAfterWait();

  // Start-up: construction (form, device window, HID slots) and the
  // framework's initialisation.
  void Construct();
  void Initialize();
  void ActiveFormCreate();
  void RunCreationEvent();
  void Destroy();

  // Event sink changes (from the events connection point).
  void AttachEventSink();

  // The eight forwarders of the form's events.
  void FireOnActivate();
  void FireOnClick();
  void FireOnCreate();
  void FireOnDblClick();
  void FireOnDestroy();
  void FireOnDeactivate();
  void FireOnKeyPress(short& key);
  void FireOnPaint();
  void FireEvent(DISPID id, DISPPARAMS& params);

  // FormEvents
  void FormClick() override { FireOnClick(); }
  void FormDblClick() override { FireOnDblClick(); }
  void FormKeyPress(short& key) override { FireOnKeyPress(key); }
  void FormPaint() override { FireOnPaint(); }
  void FormFocusIn() override;
  void DeviceListClick() override { USBLIstComboBoxClick(); }
  void FormWindowLost() override;

  // A provider's cancel method.
  HRESULT Cancel(Company company);

  // What this control's purchase and result methods exchange over: the
  // process-wide state, this control's event loop and HID link.
  BridgeExchangeDeps ExchangeDeps();

  // Handlers of the form's components whose work belongs to the device
  // selection and the HID link.
  void USBLIstComboBoxClick();
  void Timer1Timer();

  // The HID controller: one while the control runs, none while it is
  // designed. Its arrival and removal reports come to the two handlers on
  // the UI thread, from the message loop.
  void UpdateHidController();
  void HidControllerArrival(const std::shared_ptr<HidDevice>& device);
  void HidControllerRemoval(const std::shared_ptr<HidDevice>& device);
  // Runs a handler of the controller's reports: the control and its
  // controller stay alive until the report's scan has returned.
  template <class F>
  void RunHidEvent(const HidController* source, F&& f);
  // Drops the controller, or, while one of its scans runs, as soon as the
  // scan has returned.
  void ReleaseHidController();

  // The device search and selection: made over the current HID controller
  // (again whenever the controller changes), its list mirrored into
  // USBLIstComboBox.
  void UpdateDiscovery();
  void RetireDiscovery();
  void ReleaseRetired();
  void ShowDeviceList(const DeviceDiscovery* source);
  // Counts the calls into the device search on the stack: a search replaced
  // meanwhile is released only once they have all returned.
  class DeviceCall {
   public:
    explicit DeviceCall(TQZPOS* p) : p_(p) { ++p_->deviceCallDepth_; }
    DeviceCall(const DeviceCall&) = delete;
    DeviceCall& operator=(const DeviceCall&) = delete;
    ~DeviceCall() { --p_->deviceCallDepth_; }

   private:
    TQZPOS* p_;
  };

  // The hidden device window and its procedure (WindowHandler).
  void UpdateDeviceWindow();
  LRESULT HandleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;
  LRESULT DeviceWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

  // Ambient properties of the container.
  bool GetAmbient(DISPID id, VARIANT& out);
  void ReadAmbientUserMode();

  // In-place activation.
  HRESULT InPlaceActivate(bool uiActivate, const RECT* pos);

  // Property changes: window, dirty flag, notifications.
  void PropertyChanged(DISPID id);
  void NotifyViewChange();
  void SyncFontObject();
  void ApplyLoadedProperties(const FormProperties& props);

  std::atomic<LONG> refs_{1};
  BridgeState& state_;

  ComPtr<ITypeInfo> dispatchInfo_;   // IQZPOS, dispatch view (handed to hosts)
  ComPtr<ITypeInfo> interfaceInfo_;  // IQZPOS, vtable view (for Invoke)
  ComPtr<ITypeInfo> classInfo_;      // coclass QZPOS

  // The control's event loop (posted tasks and Timer1) is made first and
  // goes last: the HID controller's read threads post to it.
  std::unique_ptr<WinEventLoop> loop_;

  std::unique_ptr<ControlForm> form_;
  UniqueWindow deviceWnd_;  // DeviceWnd

  // This control's end of the HID link, then its HID controller, which goes
  // first (its devices' read threads hand their reports to the link).
  std::unique_ptr<HidLink> hidLink_;
  std::unique_ptr<HidController> hidController_;
  // A controller dropped while one of its scans ran, released from the event
  // loop once that scan has returned.
  std::unique_ptr<HidController> retiredHidController_;
  int hidEventDepth_ = 0;  // controller reports being handled

  // The storage link, the information queries and the device search, over
  // the process-wide state; they go before the HID link and controller.
  std::unique_ptr<HostFiles> hostFiles_;
  std::unique_ptr<RandomSource> random_;
  std::unique_ptr<HidController> noHidController_;  // while designed
  std::unique_ptr<StorageLink> storage_;
  std::unique_ptr<StorageLinkChannel> storageChannel_;  // the exchanges' storage path
  std::unique_ptr<BridgeQueries> queries_;
  std::unique_ptr<DeviceDiscovery> discovery_;
  const HidController* discoveryController_ = nullptr;
  // Searches replaced while a call into them ran.
  std::vector<std::unique_ptr<DeviceDiscovery>> retiredDiscoveries_;
  int deviceCallDepth_ = 0;
  // The texts USBLIstComboBox holds now.
  std::vector<std::u16string> shownItems_;
  // Tasks posted to the event loop check this before they touch the control.
  std::shared_ptr<TQZPOS*> alive_ = std::make_shared<TQZPOS*>(this);

  std::unique_ptr<ConnectionPoint> eventsCP_;
  std::unique_ptr<ConnectionPoint> propNotifyCP_;

  ComPtr<IOleClientSite> clientSite_;
  ComPtr<IOleInPlaceSite> inPlaceSite_;
  ComPtr<IOleInPlaceFrame> frame_;
  ComPtr<IOleInPlaceUIWindow> uiWindow_;
  ComPtr<IOleAdviseHolder> adviseHolder_;
  ComPtr<IAdviseSink> viewSink_;
  DWORD viewAspects_ = 0;
  DWORD viewFlags_ = 0;

  ComPtr<IFont> font_;  // the OLE font that mirrors the form's font
  ComPtr<FontNotifySink> fontSink_;
  DWORD fontCookie_ = 0;
  bool syncingFont_ = false;

  bool designMode_ = false;
  bool inPlaceActive_ = false;
  bool uiActive_ = false;
  bool dirty_ = false;
  LONG freezeCount_ = 0;
  bool eventsHooked_ = false;  // Initialize hooked the forwarders
  bool sinkSeen_ = false;      // a sink has connected once
  bool destroyed_ = false;     // OnDestroy forwarded
  // Closing the control or losing its window ends the waits that run then;
  // its destruction, every wait.
  ControlWaits waits_;
};

}  // namespace qz::win32
