// The members of IQZPOS, the control's automation interface, as C++
// writes them: one list for the control object's declarations, the
// recording fake of the host's suites and the host's function table. The
// type library's source is control/typelib/QZTALLIX.idl; the interface
// header that widl makes of it checks this list wherever a class
// overrides its members, and sample/binding/qzpos_v1_check.cpp checks
// the members' places in the table.
//
// X(name, type, parameter, type, parameter, ...), in table order after
// the seven members of IUnknown and IDispatch; accessors are named as widl
// names them (get_, put_, putref_). The parameters are named as in the
// IDL. The three enumerations of the form's properties are named
// unqualified (TxActiveFormBorderStyle, TxPrintScale, TxHelpType): where
// the list is expanded they name the interface header's enumerations, or
// the 32-bit integers they cross as.
//
// Members are only ever added at the end: the first 112 are the first
// edition's, which hosts of that edition bind to.
#pragma once

#define QZ_IQZPOS_FIRST_EDITION(X)                                                                 \
  X(get_Visible, VARIANT_BOOL*, Value)                                                             \
  X(put_Visible, VARIANT_BOOL, Value)                                                              \
  X(get_AutoScroll, VARIANT_BOOL*, Value)                                                          \
  X(put_AutoScroll, VARIANT_BOOL, Value)                                                           \
  X(get_AutoSize, VARIANT_BOOL*, Value)                                                            \
  X(put_AutoSize, VARIANT_BOOL, Value)                                                             \
  X(get_AxBorderStyle, TxActiveFormBorderStyle*, Value)                                            \
  X(put_AxBorderStyle, TxActiveFormBorderStyle, Value)                                             \
  X(get_Caption, BSTR*, Value)                                                                     \
  X(put_Caption, BSTR, Value)                                                                      \
  X(get_Color, OLE_COLOR*, Value)                                                                  \
  X(put_Color, OLE_COLOR, Value)                                                                   \
  X(get_Font, IFontDisp**, Value)                                                                  \
  X(put_Font, IFontDisp*, Value)                                                                   \
  X(putref_Font, IFontDisp*, Value)                                                                \
  X(get_KeyPreview, VARIANT_BOOL*, Value)                                                          \
  X(put_KeyPreview, VARIANT_BOOL, Value)                                                           \
  X(get_PixelsPerInch, LONG*, Value)                                                               \
  X(put_PixelsPerInch, LONG, Value)                                                                \
  X(get_PrintScale, TxPrintScale*, Value)                                                          \
  X(put_PrintScale, TxPrintScale, Value)                                                           \
  X(get_Scaled, VARIANT_BOOL*, Value)                                                              \
  X(put_Scaled, VARIANT_BOOL, Value)                                                               \
  X(get_Active, VARIANT_BOOL*, Value)                                                              \
  X(get_DropTarget, VARIANT_BOOL*, Value)                                                          \
  X(put_DropTarget, VARIANT_BOOL, Value)                                                           \
  X(get_HelpFile, BSTR*, Value)                                                                    \
  X(put_HelpFile, BSTR, Value)                                                                     \
  X(get_DoubleBuffered, VARIANT_BOOL*, Value)                                                      \
  X(put_DoubleBuffered, VARIANT_BOOL, Value)                                                       \
  X(get_AlignDisabled, VARIANT_BOOL*, Value)                                                       \
  X(get_VisibleDockClientCount, LONG*, Value)                                                      \
  X(get_Enabled, VARIANT_BOOL*, Value)                                                             \
  X(put_Enabled, VARIANT_BOOL, Value)                                                              \
  X(get_Cursor, short*, Value)                                                                     \
  X(put_Cursor, short, Value)                                                                      \
  X(get_HelpType, TxHelpType*, Value)                                                              \
  X(put_HelpType, TxHelpType, Value)                                                               \
  X(get_HelpKeyword, BSTR*, Value)                                                                 \
  X(put_HelpKeyword, BSTR, Value)                                                                  \
  X(AboutBox)                                                                                      \
  X(POS_Select_Device, short, Indx, BSTR*, D_Name)                                                 \
  X(POS_Search_Devices)                                                                            \
  X(POS_DeviceCount, short*, Dev_Count)                                                            \
  X(POS_Set_Vol, BSTR, Volume, VARIANT_BOOL*, Res)                                                 \
  X(POS_Dev_INFO, BSTR*, Info)                                                                     \
  X(Sayan_Buy, short, DeviceNO, LONG, Amount, short, PortNO, VARIANT_BOOL*, Res)                   \
  X(PardakhtNovinArian, short, DeviceNO, LONG, Amount, short, PortNO, VARIANT_BOOL*, Res)          \
  X(SamanKish_Buy, short, DeviceNO, LONG, Amount, BSTR, Date, short, Factor_NO, BSTR, Customer,    \
    short, PortNO, VARIANT_BOOL*, Res)                                                             \
  X(Parsian_Buy, short, DeviceNO, BSTR, PreCode, LONG, Amount, BSTR, Currency, BSTR,               \
    CardHolderReciept, BSTR, MerchantReceipt, BSTR, CardHolderTitle, BSTR, MerchantTitle, BSTR,    \
    Service, BSTR, ServiceGroup, BSTR, Date, short, FactorNO, BSTR, Customer, short, PortNO,       \
    VARIANT_BOOL*, Res)                                                                            \
  X(Fanava_Buy, short, DeviceNO, LONG, Amount, short, FactorNO, BSTR, AdditionalText, short,       \
    PortNO, VARIANT_BOOL*, Res)                                                                    \
  X(Pasargad_Buy, short, DeviceNO, short, ProcessType, short, Transaction_Type, short,             \
    Estelam_Type, short, RequestNO, LONG, Amount_Charge, BSTR, Sharge_Code, BSTR, Gabz_ID, BSTR,   \
    Pardakht_ID, BSTR, Peygiri_avalie_bargasht, BSTR, Pass_Mojodi, short, PortNO, VARIANT_BOOL*,   \
    Res)                                                                                           \
  X(Pasargad_Cancel_Transaction, short, DeviceNO, short, PortNO, VARIANT_BOOL*, Res)               \
  X(Behpardakht_Buy, short, DeviceNO, LONG, Amount, short, RequestNO, BSTR, Message_Chap, short,   \
    PortNO, VARIANT_BOOL*, Res)                                                                    \
  X(IranKish_Buy, short, DeviceNO, LONG, Amount, BSTR, SerialNO, BSTR, TerminalID, BSTR,           \
    ReceiptionID, short, PortNO, VARIANT_BOOL*, Res)                                               \
  X(Asanpardakht_Buy, short, DeviceNO, LONG, Amount, short, FactorNO, short, MessageID, short,     \
    PortNO, VARIANT_BOOL*, Res)                                                                    \
  X(Sadad_Buy, short, DeviceNO, LONG, Amount, short, FactorNO, short, MessageID, short, PortNO,    \
    VARIANT_BOOL*, Res)                                                                            \
  X(R_Samankish_Buy, BSTR*, TransactionID, BSTR*, Affected_Amount, BSTR*, Amount, BSTR*,           \
    Trace_Number, BSTR*, RRN, BSTR*, CardNumber, BSTR*, TerminalID, BSTR*, Response_Code, BSTR*,   \
    Date_Time, BSTR*, BatchNumber, BSTR*, SN, BSTR*, Res)                                          \
  X(R_Fanava_Buy, BSTR*, ResponseCode, BSTR*, ActionCode, BSTR*, RRN, BSTR*, Terminal_Code, BSTR*, \
    Card_Number, BSTR*, Transaction_Terminal, BSTR*, Date_Time, BSTR*, Amount, BSTR*, Res)         \
  X(R_Parsian_Buy, BSTR*, Transaction_SN, BSTR*, Affected_Amount, BSTR*, Amount, BSTR*, RRN,       \
    BSTR*, Card_Number, BSTR*, Terminal_ID, BSTR*, Response_Code, BSTR*, Res)                      \
  X(R_BehPardakht_Buy, BSTR*, Transaction_SN, BSTR*, Amount, BSTR*, RRN, BSTR*, Date, BSTR*,       \
    Terminal_ID, BSTR*, Card_Number, BSTR*, Time, BSTR*, Shomare_Hesab, BSTR*, Res)                \
  X(R_Pasargad_Buy, BSTR*, Request_Number, BSTR*, Transaction_Status, BSTR*, Amount, BSTR*,        \
    Card_Number, BSTR*, Transaction_SN, BSTR*, Date_Time, BSTR*, RRN, BSTR*, Terminal_Number,      \
    BSTR*, Market_ID, BSTR*, Software_Ver, BSTR*, Unic_Transaction_SN, BSTR*, Res)                 \
  X(R_IranKish_Buy, BSTR*, Peygiri_NO, BSTR*, RRN, BSTR*, Response_Code, BSTR*, SN, BSTR*,         \
    Transaction_Date, BSTR*, Transaction_Time, BSTR*, Amount, BSTR*, Receiption_ID, BSTR*,         \
    Terminal_ID, BSTR*, Card_NO, BSTR*, Res)                                                       \
  X(R_Pardakht_Novin_Buy, BSTR*, Response_Code, BSTR*, Action_Code, BSTR*, RRN, BSTR*,             \
    Terminal_ID, BSTR*, Card_Number, BSTR*, Transaction_Terminal, BSTR*, Date_Time, BSTR*, Amount, \
    BSTR*, Res)                                                                                    \
  X(R_SayanCard_Buy, BSTR*, Response_Code, BSTR*, RRN, BSTR*, Trace_Number, BSTR*, Date_Time,      \
    BSTR*, Res)                                                                                    \
  X(R_AsanPardakht_Buy, BSTR*, Response_Code, BSTR*, Amount, BSTR*, RRN, BSTR*, Trace_NO, BSTR*,   \
    Date_Time, BSTR*, Merchant_ID, BSTR*, Terminal_ID, BSTR*, Card_Number, BSTR*, Message_ID,      \
    BSTR*, Res)                                                                                    \
  X(R_Sadad_Buy, BSTR*, Response_Code, BSTR*, Amount, BSTR*, Card_Number, BSTR*, Proccessing_Code, \
    BSTR*, Transaction_Number, BSTR*, RRN, BSTR*, Approval_Code, BSTR*, Transaction_Date, BSTR*,   \
    Transaction_Time, BSTR*, Merchant_ID, BSTR*, Terminal_ID, BSTR*, Res)                          \
  X(Set_Baud, LONG, Port1_BaudRate, LONG, Port2_BaudRate, LONG, Port3_BaudRate, VARIANT_BOOL*,     \
    Res)                                                                                           \
  X(Sayan_Cancel)                                                                                  \
  X(Asan_Cancel)                                                                                   \
  X(Sadad_Cancel)                                                                                  \
  X(Saman_Cancel)                                                                                  \
  X(FanAva_Cancel)                                                                                 \
  X(Parsian_Cancel)                                                                                \
  X(Pasargad_Cancel)                                                                               \
  X(BehPardakht_Cancel)                                                                            \
  X(IranKish_Cancel)                                                                               \
  X(PardakhtNovin_Cancel)                                                                          \
  X(R_Parsian_Buy2, BSTR*, Transaction_SN, BSTR*, Trace_NO, BSTR*, Affected_Amount, BSTR*, Amount, \
    BSTR*, RRN, BSTR*, Card_Number, BSTR*, Terminal_ID, BSTR*, Response_Code, BSTR*, Res)          \
  X(Mabna_Card, short, DeviceNO, LONG, Trans_Type, LONG, Terminal_NO, LONG, Amount, LONG,          \
    Trans_NO, BSTR, Text, short, PortNO, VARIANT_BOOL*, Res)                                       \
  X(R_Mabna_Card, BSTR*, Application_Name, BSTR*, Message_Type, BSTR*, ApplicationResponse_Code,   \
    BSTR*, Switch_Response_code, BSTR*, Terminal_ID, BSTR*, Amount, BSTR*, STAN, BSTR*,            \
    Primary_Account_Number, BSTR*, Time_Local_Trans, BSTR*, Date_Local_Trans, BSTR*,               \
    System_Trace_Number, BSTR*, Approval_Code, BSTR*, Pos_Serial, BSTR*, Res)                      \
  X(Mabna_Cancel)                                                                                  \
  X(Get_S_N, BSTR*, Res)                                                                           \
  X(POS_Ver, BSTR*, Res)                                                                           \
  X(R_BehPardakht_Buy2, BSTR*, Response_Code, BSTR*, Transaction_SN, BSTR*, Amount, BSTR*, RRN,    \
    BSTR*, Trans_Date, BSTR*, Terminal_ID, BSTR*, Card_Number, BSTR*, Trans_Time, BSTR*,           \
    Shomare_Hesab, BSTR*, Res)                                                                     \
  X(Asanpardakht_Buy2, short, DeviceNO, BSTR, Amount, BSTR, FactorNO, BSTR, MessageID, short,      \
    PortNO, VARIANT_BOOL*, Res)                                                                    \
  X(Sadad_Buy2, short, DeviceNO, BSTR, Amount, BSTR, FactorNO, BSTR, MessageID, short, PortNO,     \
    VARIANT_BOOL*, Res)                                                                            \
  X(Parsian_Buy2, short, DeviceNO, BSTR, PreCode, LONG, Amount, BSTR, Currency, BSTR,              \
    CardHolderReciept, BSTR, MerchantReceipt, BSTR, CardHolderTitle, BSTR, MerchantTitle, BSTR,    \
    Service, BSTR, ServiceGroup, BSTR, Date, BSTR, FactorNO, BSTR, Customer, short, PortNO,        \
    VARIANT_BOOL*, Res)                                                                            \
  X(SamanKish_Buy2, short, DeviceNO, BSTR, Amount, BSTR, Date, BSTR, Factor_NO, BSTR, Customer,    \
    short, PortNO, VARIANT_BOOL*, Res)                                                             \
  X(Fanava_Buy2, short, DeviceNO, BSTR, Amount, BSTR, FactorNO, BSTR, AdditionalText, short,       \
    PortNO, VARIANT_BOOL*, Res)                                                                    \
  X(Pasargad_Buy2, short, DeviceNO, short, ProcessType, short, Transaction_Type, short,            \
    Estelam_Type, BSTR, RequestNO, BSTR, Amount_Charge, BSTR, Sharge_Code, BSTR, Gabz_ID, BSTR,    \
    Pardakht_ID, BSTR, Peygiri_avalie_bargasht, BSTR, Pass_Mojodi, short, PortNO, VARIANT_BOOL*,   \
    Res)                                                                                           \
  X(Behpardakht_Buy2, short, DeviceNO, BSTR, Amount, BSTR, RequestNO, BSTR, Message_Chap, short,   \
    PortNO, VARIANT_BOOL*, Res)                                                                    \
  X(Mabna_Card2, short, DeviceNO, LONG, Trans_Type, LONG, Terminal_NO, BSTR, Amount, BSTR,         \
    Trans_NO, BSTR, Text, short, PortNO, VARIANT_BOOL*, Res)                                       \
  X(Parsian_Buy3, short, DeviceNO, BSTR, PreCode, BSTR, Amount, BSTR, Currency, BSTR,              \
    CardHolderReciept, BSTR, MerchantReceipt, BSTR, CardHolderTitle, BSTR, MerchantTitle, BSTR,    \
    Service, BSTR, ServiceGroup, BSTR, Date, BSTR, FactorNO, BSTR, Customer, short, PortNO,        \
    VARIANT_BOOL*, Res)                                                                            \
  X(TAL_LIX_Soft_Ver, BSTR*, Res)                                                                  \
  X(POS_Send, BSTR, POS_Company, BSTR, Amount, BSTR, Factor_NO, BSTR, Prn_Message, short, PortNO,  \
    VARIANT_BOOL*, Res)                                                                            \
  X(Sayan_Buy2, short, DeviceNO, BSTR, Amount, short, Port_NO, VARIANT_BOOL*, Res)                 \
  X(Pardakht_Novin_Arian2, short, DeviceNO, BSTR, Amount, short, PortNO, VARIANT_BOOL*, Res)       \
  X(IranKish_Buy2, short, DeviceNO, BSTR, Amount, BSTR, SerialNO, BSTR, TerminalID, BSTR,          \
    ReceiptionID, short, PortNO, VARIANT_BOOL*, Res)                                               \
  X(IranKish_Initial, BSTR, Serial_NO, BSTR, Terminal_ID, BSTR, Receiption_ID, VARIANT_BOOL*, Res) \
  X(Mabna_Card3, short, DeviceNO, short, Trans_Type, BSTR, Terminal_NO, BSTR, Amount, BSTR,        \
    Trans_NO, BSTR, Text, short, PortNO, VARIANT_BOOL*, Res)                                       \
  X(POS_Response, short, Company, BSTR*, Response_Code, BSTR*, Card_Number, BSTR*, Action_Code,    \
    BSTR*, RRN, BSTR*, Trace_NO, BSTR*, Terminal_ID, BSTR*, S_N, BSTR*, Res)                       \
  X(Cancel_Wait, short, Company, VARIANT_BOOL*, Res)                                               \
  X(Irankish_Setting, BSTR, SerialNO, BSTR, TerminalID, BSTR, ReceiptionID)                        \
  X(BehPardakht_Protochol, short, Select_Type)                                                     \
  X(R_BehPardakht, BSTR*, Response_Code, BSTR*, Transaction_SN, BSTR*, Amount, BSTR*, RRN, BSTR*,  \
    Trans_Date, BSTR*, Terminal_ID, BSTR*, Card_Number, BSTR*, Trans_Time, BSTR*, Shomare_Hesab,   \
    BSTR*, Trace_Number, BSTR*, Res)                                                               \
  X(POS_Response2, BSTR*, Company, BSTR*, Response_Code, BSTR*, Card_Number, BSTR*, Action_Code,   \
    BSTR*, RRN, BSTR*, Trace_NO, BSTR*, Terminal_ID, BSTR*, S_N, BSTR*, Res)                       \
  X(Set_Mabna_Version, short, M_Version)                                                           \
  X(NavaCo, BSTR, N_Amount, BSTR, N_Merchant_Text, BSTR, N_Customer_Text, short, PortNO,           \
    VARIANT_BOOL*, Res)                                                                            \
  X(R_NavaCo, BSTR*, NavacoR_Trans_Code, BSTR*, NavacoR_STAN, BSTR*, NavacoR_RRN, BSTR*,           \
    NavacoR_Terminal, BSTR*, NavacoR_Merchant, BSTR*, NavacoR_PAN, BSTR*, NavacoR_Amount, BSTR*,   \
    NavacoR_Dat, BSTR*, NavacoR_Tim, BSTR*, NavacoR_transactionStatus, BSTR*, Res)                 \
  X(Navaco_Cancel)                                                                                 \
  X(Sadad_POS_Type, short, POS_Type)

#define QZ_IQZPOS_ADDED(X)                                        \
  X(R_Last_Data, LONG*, CMD_NO, BSTR*, STR_D, VARIANT_BOOL*, Res) \
  X(Check_Interval, LONG, Interval)

#define QZ_IQZPOS_MEMBERS(X) QZ_IQZPOS_FIRST_EDITION(X) QZ_IQZPOS_ADDED(X)

// QZ_IQZPOS_EACH_PARAM(m, c, t1, n1, t2, n2, ...) gives m(c, t1, n1),
// m(c, t2, n2), ...: c passes a member's name (or anything) to m.
#define QZ_IQZPOS_PARENS ()
#define QZ_IQZPOS_EXPAND(...) \
  QZ_IQZPOS_EXPAND3(QZ_IQZPOS_EXPAND3(QZ_IQZPOS_EXPAND3(QZ_IQZPOS_EXPAND3(__VA_ARGS__))))
#define QZ_IQZPOS_EXPAND3(...) \
  QZ_IQZPOS_EXPAND2(QZ_IQZPOS_EXPAND2(QZ_IQZPOS_EXPAND2(QZ_IQZPOS_EXPAND2(__VA_ARGS__))))
#define QZ_IQZPOS_EXPAND2(...) \
  QZ_IQZPOS_EXPAND1(QZ_IQZPOS_EXPAND1(QZ_IQZPOS_EXPAND1(QZ_IQZPOS_EXPAND1(__VA_ARGS__))))
#define QZ_IQZPOS_EXPAND1(...) __VA_ARGS__
#define QZ_IQZPOS_EACH_PARAM(m, c, ...) \
  __VA_OPT__(QZ_IQZPOS_EXPAND(QZ_IQZPOS_EACH_HELPER(m, c, __VA_ARGS__)))
#define QZ_IQZPOS_EACH_HELPER(m, c, t, n, ...) \
  m(c, t, n) __VA_OPT__(, QZ_IQZPOS_EACH_AGAIN QZ_IQZPOS_PARENS(m, c, __VA_ARGS__))
#define QZ_IQZPOS_EACH_AGAIN() QZ_IQZPOS_EACH_HELPER

// QZ_IQZPOS_PARAMS(t1, n1, t2, n2, ...) gives the parameter declarations
// t1 n1, t2 n2, ...
#define QZ_IQZPOS_DECLARE_PARAM(c, t, n) t n
#define QZ_IQZPOS_PARAMS(...) QZ_IQZPOS_EACH_PARAM(QZ_IQZPOS_DECLARE_PARAM, , __VA_ARGS__)
