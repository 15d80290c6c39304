// A recording fake of the control for Orvalin's suites: it implements
// IQZPOS of the interface header that the IDL compiler makes of the
// control's type library, member by member in the header's order, and
// records every call by the name of the member whose slot was called (so
// a host that calls the wrong slot records the wrong name), with its
// arguments as they arrived. It is an ActiveX control enough to be hosted
// by the container (client site, new state, extent, in-place activation,
// close), recorded the same way, and is registered in process under the
// control's class identifier.
//
// Answers: each in-out (or out) text gets its parameter's name (unless a
// test leaves it unfilled); the
// result text, the Boolean or number result and failures are as a test
// sets them per member. A member told to wait keeps the message loop
// running until a cancel member (any *_Cancel or Cancel_Wait) is called.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <ocidl.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "QZTALLIX_h.h"
#include "win32/com_util.h"
#include "win32/unique_any.h"


// QZ_FAKE_PAIRS(m, t1, n1, t2, n2, ...) gives m(t1, n1), m(t2, n2), ...
#define QZ_FAKE_PARENS ()
#define QZ_FAKE_EXPAND(...) QZ_FAKE_EXPAND3(QZ_FAKE_EXPAND3(QZ_FAKE_EXPAND3(QZ_FAKE_EXPAND3(__VA_ARGS__))))
#define QZ_FAKE_EXPAND3(...) QZ_FAKE_EXPAND2(QZ_FAKE_EXPAND2(QZ_FAKE_EXPAND2(QZ_FAKE_EXPAND2(__VA_ARGS__))))
#define QZ_FAKE_EXPAND2(...) QZ_FAKE_EXPAND1(QZ_FAKE_EXPAND1(QZ_FAKE_EXPAND1(QZ_FAKE_EXPAND1(__VA_ARGS__))))
#define QZ_FAKE_EXPAND1(...) __VA_ARGS__
#define QZ_FAKE_PAIRS(m, ...) __VA_OPT__(QZ_FAKE_EXPAND(QZ_FAKE_PAIRS_HELPER(m, __VA_ARGS__)))
#define QZ_FAKE_PAIRS_HELPER(m, t, n, ...) m(t, n) __VA_OPT__(, QZ_FAKE_PAIRS_AGAIN QZ_FAKE_PARENS(m, __VA_ARGS__))
#define QZ_FAKE_PAIRS_AGAIN() QZ_FAKE_PAIRS_HELPER
#define QZ_FAKE_DECLARE(t, n) t n
#define QZ_FAKE_PARAMS(...) QZ_FAKE_PAIRS(QZ_FAKE_DECLARE, __VA_ARGS__)
// The members of IQZPOS with their parameters, as QZ_FAKE(name, type, name, ...).
#define QZ_FAKE_MEMBERS(QZ_FAKE) \
  QZ_FAKE(get_Visible, VARIANT_BOOL*, Value) \
  QZ_FAKE(put_Visible, VARIANT_BOOL, Value) \
  QZ_FAKE(get_AutoScroll, VARIANT_BOOL*, Value) \
  QZ_FAKE(put_AutoScroll, VARIANT_BOOL, Value) \
  QZ_FAKE(get_AutoSize, VARIANT_BOOL*, Value) \
  QZ_FAKE(put_AutoSize, VARIANT_BOOL, Value) \
  QZ_FAKE(get_AxBorderStyle, TxActiveFormBorderStyle*, Value) \
  QZ_FAKE(put_AxBorderStyle, TxActiveFormBorderStyle, Value) \
  QZ_FAKE(get_Caption, BSTR*, Value) \
  QZ_FAKE(put_Caption, BSTR, Value) \
  QZ_FAKE(get_Color, OLE_COLOR*, Value) \
  QZ_FAKE(put_Color, OLE_COLOR, Value) \
  QZ_FAKE(get_Font, IFontDisp**, Value) \
  QZ_FAKE(put_Font, IFontDisp*, Value) \
  QZ_FAKE(putref_Font, IFontDisp*, Value) \
  QZ_FAKE(get_KeyPreview, VARIANT_BOOL*, Value) \
  QZ_FAKE(put_KeyPreview, VARIANT_BOOL, Value) \
  QZ_FAKE(get_PixelsPerInch, LONG*, Value) \
  QZ_FAKE(put_PixelsPerInch, LONG, Value) \
  QZ_FAKE(get_PrintScale, TxPrintScale*, Value) \
  QZ_FAKE(put_PrintScale, TxPrintScale, Value) \
  QZ_FAKE(get_Scaled, VARIANT_BOOL*, Value) \
  QZ_FAKE(put_Scaled, VARIANT_BOOL, Value) \
  QZ_FAKE(get_Active, VARIANT_BOOL*, Value) \
  QZ_FAKE(get_DropTarget, VARIANT_BOOL*, Value) \
  QZ_FAKE(put_DropTarget, VARIANT_BOOL, Value) \
  QZ_FAKE(get_HelpFile, BSTR*, Value) \
  QZ_FAKE(put_HelpFile, BSTR, Value) \
  QZ_FAKE(get_DoubleBuffered, VARIANT_BOOL*, Value) \
  QZ_FAKE(put_DoubleBuffered, VARIANT_BOOL, Value) \
  QZ_FAKE(get_AlignDisabled, VARIANT_BOOL*, Value) \
  QZ_FAKE(get_VisibleDockClientCount, LONG*, Value) \
  QZ_FAKE(get_Enabled, VARIANT_BOOL*, Value) \
  QZ_FAKE(put_Enabled, VARIANT_BOOL, Value) \
  QZ_FAKE(get_Cursor, short*, Value) \
  QZ_FAKE(put_Cursor, short, Value) \
  QZ_FAKE(get_HelpType, TxHelpType*, Value) \
  QZ_FAKE(put_HelpType, TxHelpType, Value) \
  QZ_FAKE(get_HelpKeyword, BSTR*, Value) \
  QZ_FAKE(put_HelpKeyword, BSTR, Value) \
  QZ_FAKE(AboutBox) \
  QZ_FAKE(POS_Select_Device, short, Indx, BSTR*, D_Name) \
  QZ_FAKE(POS_Search_Devices) \
  QZ_FAKE(POS_DeviceCount, short*, Dev_Count) \
  QZ_FAKE(POS_Set_Vol, BSTR, Volume, VARIANT_BOOL*, Res) \
  QZ_FAKE(POS_Dev_INFO, BSTR*, Info) \
  QZ_FAKE(Sayan_Buy, short, DeviceNO, LONG, Amount, short, PortNO, VARIANT_BOOL*, Res) \
  QZ_FAKE(PardakhtNovinArian, short, DeviceNO, LONG, Amount, short, PortNO, VARIANT_BOOL*, Res) \
  QZ_FAKE(SamanKish_Buy, short, DeviceNO, LONG, Amount, BSTR, Date, short, Factor_NO, BSTR, Customer, short, PortNO, VARIANT_BOOL*, Res) \
  QZ_FAKE(Parsian_Buy, short, DeviceNO, BSTR, PreCode, LONG, Amount, BSTR, Currency, BSTR, CardHolderReciept, BSTR, MerchantReceipt, BSTR, CardHolderTitle, BSTR, MerchantTitle, BSTR, Service, BSTR, ServiceGroup, BSTR, Date, short, FactorNO, BSTR, Customer, short, PortNO, VARIANT_BOOL*, Res) \
  QZ_FAKE(Fanava_Buy, short, DeviceNO, LONG, Amount, short, FactorNO, BSTR, AdditionalText, short, PortNO, VARIANT_BOOL*, Res) \
  QZ_FAKE(Pasargad_Buy, short, DeviceNO, short, ProcessType, short, Transaction_Type, short, Estelam_Type, short, RequestNO, LONG, Amount_Charge, BSTR, Sharge_Code, BSTR, Gabz_ID, BSTR, Pardakht_ID, BSTR, Peygiri_avalie_bargasht, BSTR, Pass_Mojodi, short, PortNO, VARIANT_BOOL*, Res) \
  QZ_FAKE(Pasargad_Cancel_Transaction, short, DeviceNO, short, PortNO, VARIANT_BOOL*, Res) \
  QZ_FAKE(Behpardakht_Buy, short, DeviceNO, LONG, Amount, short, RequestNO, BSTR, Message_Chap, short, PortNO, VARIANT_BOOL*, Res) \
  QZ_FAKE(IranKish_Buy, short, DeviceNO, LONG, Amount, BSTR, SerialNO, BSTR, TerminalID, BSTR, ReceiptionID, short, PortNO, VARIANT_BOOL*, Res) \
  QZ_FAKE(Asanpardakht_Buy, short, DeviceNO, LONG, Amount, short, FactorNO, short, MessageID, short, PortNO, VARIANT_BOOL*, Res) \
  QZ_FAKE(Sadad_Buy, short, DeviceNO, LONG, Amount, short, FactorNO, short, MessageID, short, PortNO, VARIANT_BOOL*, Res) \
  QZ_FAKE(R_Samankish_Buy, BSTR*, TransactionID, BSTR*, Affected_Amount, BSTR*, Amount, BSTR*, Trace_Number, BSTR*, RRN, BSTR*, CardNumber, BSTR*, TerminalID, BSTR*, Response_Code, BSTR*, Date_Time, BSTR*, BatchNumber, BSTR*, SN, BSTR*, Res) \
  QZ_FAKE(R_Fanava_Buy, BSTR*, ResponseCode, BSTR*, ActionCode, BSTR*, RRN, BSTR*, Terminal_Code, BSTR*, Card_Number, BSTR*, Transaction_Terminal, BSTR*, Date_Time, BSTR*, Amount, BSTR*, Res) \
  QZ_FAKE(R_Parsian_Buy, BSTR*, Transaction_SN, BSTR*, Affected_Amount, BSTR*, Amount, BSTR*, RRN, BSTR*, Card_Number, BSTR*, Terminal_ID, BSTR*, Response_Code, BSTR*, Res) \
  QZ_FAKE(R_BehPardakht_Buy, BSTR*, Transaction_SN, BSTR*, Amount, BSTR*, RRN, BSTR*, Date, BSTR*, Terminal_ID, BSTR*, Card_Number, BSTR*, Time, BSTR*, Shomare_Hesab, BSTR*, Res) \
  QZ_FAKE(R_Pasargad_Buy, BSTR*, Request_Number, BSTR*, Transaction_Status, BSTR*, Amount, BSTR*, Card_Number, BSTR*, Transaction_SN, BSTR*, Date_Time, BSTR*, RRN, BSTR*, Terminal_Number, BSTR*, Market_ID, BSTR*, Software_Ver, BSTR*, Unic_Transaction_SN, BSTR*, Res) \
  QZ_FAKE(R_IranKish_Buy, BSTR*, Peygiri_NO, BSTR*, RRN, BSTR*, Response_Code, BSTR*, SN, BSTR*, Transaction_Date, BSTR*, Transaction_Time, BSTR*, Amount, BSTR*, Receiption_ID, BSTR*, Terminal_ID, BSTR*, Card_NO, BSTR*, Res) \
  QZ_FAKE(R_Pardakht_Novin_Buy, BSTR*, Response_Code, BSTR*, Action_Code, BSTR*, RRN, BSTR*, Terminal_ID, BSTR*, Card_Number, BSTR*, Transaction_Terminal, BSTR*, Date_Time, BSTR*, Amount, BSTR*, Res) \
  QZ_FAKE(R_SayanCard_Buy, BSTR*, Response_Code, BSTR*, RRN, BSTR*, Trace_Number, BSTR*, Date_Time, BSTR*, Res) \
  QZ_FAKE(R_AsanPardakht_Buy, BSTR*, Response_Code, BSTR*, Amount, BSTR*, RRN, BSTR*, Trace_NO, BSTR*, Date_Time, BSTR*, Merchant_ID, BSTR*, Terminal_ID, BSTR*, Card_Number, BSTR*, Message_ID, BSTR*, Res) \
  QZ_FAKE(R_Sadad_Buy, BSTR*, Response_Code, BSTR*, Amount, BSTR*, Card_Number, BSTR*, Proccessing_Code, BSTR*, Transaction_Number, BSTR*, RRN, BSTR*, Approval_Code, BSTR*, Transaction_Date, BSTR*, Transaction_Time, BSTR*, Merchant_ID, BSTR*, Terminal_ID, BSTR*, Res) \
  QZ_FAKE(Set_Baud, LONG, Port1_BaudRate, LONG, Port2_BaudRate, LONG, Port3_BaudRate, VARIANT_BOOL*, Res) \
  QZ_FAKE(Sayan_Cancel) \
  QZ_FAKE(Asan_Cancel) \
  QZ_FAKE(Sadad_Cancel) \
  QZ_FAKE(Saman_Cancel) \
  QZ_FAKE(FanAva_Cancel) \
  QZ_FAKE(Parsian_Cancel) \
  QZ_FAKE(Pasargad_Cancel) \
  QZ_FAKE(BehPardakht_Cancel) \
  QZ_FAKE(IranKish_Cancel) \
  QZ_FAKE(PardakhtNovin_Cancel) \
  QZ_FAKE(R_Parsian_Buy2, BSTR*, Transaction_SN, BSTR*, Trace_NO, BSTR*, Affected_Amount, BSTR*, Amount, BSTR*, RRN, BSTR*, Card_Number, BSTR*, Terminal_ID, BSTR*, Response_Code, BSTR*, Res) \
  QZ_FAKE(Mabna_Card, short, DeviceNO, LONG, Trans_Type, LONG, Terminal_NO, LONG, Amount, LONG, Trans_NO, BSTR, Text, short, PortNO, VARIANT_BOOL*, Res) \
  QZ_FAKE(R_Mabna_Card, BSTR*, Application_Name, BSTR*, Message_Type, BSTR*, ApplicationResponse_Code, BSTR*, Switch_Response_code, BSTR*, Terminal_ID, BSTR*, Amount, BSTR*, STAN, BSTR*, Primary_Account_Number, BSTR*, Time_Local_Trans, BSTR*, Date_Local_Trans, BSTR*, System_Trace_Number, BSTR*, Approval_Code, BSTR*, Pos_Serial, BSTR*, Res) \
  QZ_FAKE(Mabna_Cancel) \
  QZ_FAKE(Get_S_N, BSTR*, Res) \
  QZ_FAKE(POS_Ver, BSTR*, Res) \
  QZ_FAKE(R_BehPardakht_Buy2, BSTR*, Response_Code, BSTR*, Transaction_SN, BSTR*, Amount, BSTR*, RRN, BSTR*, Trans_Date, BSTR*, Terminal_ID, BSTR*, Card_Number, BSTR*, Trans_Time, BSTR*, Shomare_Hesab, BSTR*, Res) \
  QZ_FAKE(Asanpardakht_Buy2, short, DeviceNO, BSTR, Amount, BSTR, FactorNO, BSTR, MessageID, short, PortNO, VARIANT_BOOL*, Res) \
  QZ_FAKE(Sadad_Buy2, short, DeviceNO, BSTR, Amount, BSTR, FactorNO, BSTR, MessageID, short, PortNO, VARIANT_BOOL*, Res) \
  QZ_FAKE(Parsian_Buy2, short, DeviceNO, BSTR, PreCode, LONG, Amount, BSTR, Currency, BSTR, CardHolderReciept, BSTR, MerchantReceipt, BSTR, CardHolderTitle, BSTR, MerchantTitle, BSTR, Service, BSTR, ServiceGroup, BSTR, Date, BSTR, FactorNO, BSTR, Customer, short, PortNO, VARIANT_BOOL*, Res) \
  QZ_FAKE(SamanKish_Buy2, short, DeviceNO, BSTR, Amount, BSTR, Date, BSTR, Factor_NO, BSTR, Customer, short, PortNO, VARIANT_BOOL*, Res) \
  QZ_FAKE(Fanava_Buy2, short, DeviceNO, BSTR, Amount, BSTR, FactorNO, BSTR, AdditionalText, short, PortNO, VARIANT_BOOL*, Res) \
  QZ_FAKE(Pasargad_Buy2, short, DeviceNO, short, ProcessType, short, Transaction_Type, short, Estelam_Type, BSTR, RequestNO, BSTR, Amount_Charge, BSTR, Sharge_Code, BSTR, Gabz_ID, BSTR, Pardakht_ID, BSTR, Peygiri_avalie_bargasht, BSTR, Pass_Mojodi, short, PortNO, VARIANT_BOOL*, Res) \
  QZ_FAKE(Behpardakht_Buy2, short, DeviceNO, BSTR, Amount, BSTR, RequestNO, BSTR, Message_Chap, short, PortNO, VARIANT_BOOL*, Res) \
  QZ_FAKE(Mabna_Card2, short, DeviceNO, LONG, Trans_Type, LONG, Terminal_NO, BSTR, Amount, BSTR, Trans_NO, BSTR, Text, short, PortNO, VARIANT_BOOL*, Res) \
  QZ_FAKE(Parsian_Buy3, short, DeviceNO, BSTR, PreCode, BSTR, Amount, BSTR, Currency, BSTR, CardHolderReciept, BSTR, MerchantReceipt, BSTR, CardHolderTitle, BSTR, MerchantTitle, BSTR, Service, BSTR, ServiceGroup, BSTR, Date, BSTR, FactorNO, BSTR, Customer, short, PortNO, VARIANT_BOOL*, Res) \
  QZ_FAKE(TAL_LIX_Soft_Ver, BSTR*, Res) \
  QZ_FAKE(POS_Send, BSTR, POS_Company, BSTR, Amount, BSTR, Factor_NO, BSTR, Prn_Message, short, PortNO, VARIANT_BOOL*, Res) \
  QZ_FAKE(Sayan_Buy2, short, DeviceNO, BSTR, Amount, short, Port_NO, VARIANT_BOOL*, Res) \
  QZ_FAKE(Pardakht_Novin_Arian2, short, DeviceNO, BSTR, Amount, short, PortNO, VARIANT_BOOL*, Res) \
  QZ_FAKE(IranKish_Buy2, short, DeviceNO, BSTR, Amount, BSTR, SerialNO, BSTR, TerminalID, BSTR, ReceiptionID, short, PortNO, VARIANT_BOOL*, Res) \
  QZ_FAKE(IranKish_Initial, BSTR, Serial_NO, BSTR, Terminal_ID, BSTR, Receiption_ID, VARIANT_BOOL*, Res) \
  QZ_FAKE(Mabna_Card3, short, DeviceNO, short, Trans_Type, BSTR, Terminal_NO, BSTR, Amount, BSTR, Trans_NO, BSTR, Text, short, PortNO, VARIANT_BOOL*, Res) \
  QZ_FAKE(POS_Response, short, Company, BSTR*, Response_Code, BSTR*, Card_Number, BSTR*, Action_Code, BSTR*, RRN, BSTR*, Trace_NO, BSTR*, Terminal_ID, BSTR*, S_N, BSTR*, Res) \
  QZ_FAKE(Cancel_Wait, short, Company, VARIANT_BOOL*, Res) \
  QZ_FAKE(Irankish_Setting, BSTR, SerialNO, BSTR, TerminalID, BSTR, ReceiptionID) \
  QZ_FAKE(BehPardakht_Protochol, short, Select_Type) \
  QZ_FAKE(R_BehPardakht, BSTR*, Response_Code, BSTR*, Transaction_SN, BSTR*, Amount, BSTR*, RRN, BSTR*, Trans_Date, BSTR*, Terminal_ID, BSTR*, Card_Number, BSTR*, Trans_Time, BSTR*, Shomare_Hesab, BSTR*, Trace_Number, BSTR*, Res) \
  QZ_FAKE(POS_Response2, BSTR*, Company, BSTR*, Response_Code, BSTR*, Card_Number, BSTR*, Action_Code, BSTR*, RRN, BSTR*, Trace_NO, BSTR*, Terminal_ID, BSTR*, S_N, BSTR*, Res) \
  QZ_FAKE(Set_Mabna_Version, short, M_Version) \
  QZ_FAKE(NavaCo, BSTR, N_Amount, BSTR, N_Merchant_Text, BSTR, N_Customer_Text, short, PortNO, VARIANT_BOOL*, Res) \
  QZ_FAKE(R_NavaCo, BSTR*, NavacoR_Trans_Code, BSTR*, NavacoR_STAN, BSTR*, NavacoR_RRN, BSTR*, NavacoR_Terminal, BSTR*, NavacoR_Merchant, BSTR*, NavacoR_PAN, BSTR*, NavacoR_Amount, BSTR*, NavacoR_Dat, BSTR*, NavacoR_Tim, BSTR*, NavacoR_transactionStatus, BSTR*, Res) \
  QZ_FAKE(Navaco_Cancel) \
  QZ_FAKE(Sadad_POS_Type, short, POS_Type) \
  QZ_FAKE(R_Last_Data, LONG*, CMD_NO, BSTR*, STR_D, VARIANT_BOOL*, Res) \
  QZ_FAKE(Check_Interval, LONG, Interval)

namespace qz::win32::test {

// One argument as the member received it.
struct RecordedArg {
  std::string name;       // the parameter's name
  VARTYPE vt = VT_EMPTY;  // VT_I2, VT_I4, VT_UI4, VT_BSTR; VT_BYREF with them for pointers
  long long number = 0;   // an integer, or the value a pointer's target held on entry
  std::u16string text;    // a text, or the text an in-out text held on entry
  bool null = false;      // a BSTR (or a BSTR's target) that was null on entry
};

struct RecordedCall {
  std::string member;
  std::vector<RecordedArg> args;
  const RecordedArg* Arg(const std::string& name) const;
};

// What a member does when called.
struct Behaviour {
  short result = VARIANT_TRUE;  // the Boolean (VARIANT_BOOL) or number result
  std::u16string text;          // the result text
  HRESULT fail = S_OK;          // a failing code to return
  std::u16string errorText;     // with fail: the error information's description (none: empty)
  bool waitForCancel = false;   // pumps messages until a cancel member is called
  std::function<void()> during; // runs inside the call (before its wait, if any)
  std::set<std::string> unfilled;  // in-out texts left as they came (no value for them)
};

class RecordingPos final : public IQZPOS,
                           public IOleObject,
                           public IOleInPlaceObject,
                           public IPersistStreamInit {
 public:
  static ComPtr<RecordingPos> Make();
  // How many fakes are alive.
  static int Alive();

  std::vector<RecordedCall> calls;
  std::map<std::string, Behaviour> behaviours;
  // The names of the recorded calls, in order.
  std::vector<std::string> Names() const;
  // The calls of one member.
  std::vector<RecordedCall> CallsOf(const std::string& member) const;
  // References held to this fake.
  ULONG References() const { return refs_; }
  // The client site the container gave.
  IOleClientSite* Site() const { return site_.Get(); }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** ti) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override;

  // IQZPOS, in the header's order.
#define QZ_FAKE_DECLARE_MEMBER(member, ...) \
  HRESULT STDMETHODCALLTYPE member(QZ_FAKE_PARAMS(__VA_ARGS__)) override;
  QZ_FAKE_MEMBERS(QZ_FAKE_DECLARE_MEMBER)
#undef QZ_FAKE_DECLARE_MEMBER

  // IOleObject
  HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override;
  HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override;
  HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR app, LPCOLESTR obj) override;
  HRESULT STDMETHODCALLTYPE Close(DWORD save) override;
  HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG, IOleClientSite*, LONG, HWND parent,
                                   LPCRECT pos) override;
  HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* clsid) override;
  HRESULT STDMETHODCALLTYPE GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT STDMETHODCALLTYPE Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD aspect, DWORD* status) override;
  HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }
  // IOleWindow and IOleInPlaceObject
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* hwnd) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override;
  HRESULT STDMETHODCALLTYPE UIDeactivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT pos, LPCRECT clip) override;
  HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override { return E_NOTIMPL; }
  // IPersistStreamInit
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
  HRESULT STDMETHODCALLTYPE IsDirty() override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE Load(LPSTREAM) override;
  HRESULT STDMETHODCALLTYPE Save(LPSTREAM, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE InitNew() override;

  // One parameter as a member hands it to Answer.
  struct Param {
    const char* name;
    RecordedArg entry;
    BSTR* text = nullptr;    // a text to answer (in-out, out or result)
    short* shortOut = nullptr;
    LONG* longOut = nullptr;
  };

 private:
  RecordingPos();
  ~RecordingPos();
  HRESULT Answer(const char* member, std::vector<Param> params);
  void Record(const char* member, std::vector<RecordedArg> args);

  ULONG refs_ = 1;
  ComPtr<IOleClientSite> site_;
  UniqueWindow window_;  // the in-place window, a child of the site's
  SIZEL extent_ = {7117, 1482};
};

// The fake's class factory registered in process under the control's class
// identifier while it lives; every control made through it is a new fake.
class RegisteredFake {
 public:
  RegisteredFake();
  ~RegisteredFake();
  RegisteredFake(const RegisteredFake&) = delete;
  RegisteredFake& operator=(const RegisteredFake&) = delete;
  bool Ok() const { return cookie_ != 0; }
  // The last fake made; behaviours set here before a control is made go to it.
  RecordingPos* Last() const;
  // Behaviours every new fake starts with.
  std::map<std::string, Behaviour> start;

 private:
  class Factory;
  ComPtr<Factory> factory_;
  DWORD cookie_ = 0;
};

}  // namespace qz::win32::test
