// Tab 13, "تمام شرکتها" (TabSheet12): all companies, by company number.
#include "sample/host/tabs/tabs.h"

namespace qz::orvalin::tabs {

namespace {

using ui::Kind;
using ui::Dir;

// TabSheet12's components. CompRadioGroup lists twelve companies in six columns, and its item
// order is the company numbering. IndexPlusOne turns the selected index into the number, so the
// third item (index 2) sends 3 and no selection sends 0. Reordering the items changes which
// company every call on this tab addresses. The purchase starts at amount "1000" (at most 11
// characters), factor "1", a message of at most 14 and port "1". The Irankish settings edits start
// filled, with limits 12, 8 and 15. The protocol combo offers "1" and "3", starting at "3".
constexpr ui::ComponentRow kComponents[] = {
    {.name = u"CompRadioGroup", .kind = Kind::RadioGroup, .page = u"TabSheet12", .text = u"انتخاب شرکت", .items = u"سايان کارت\nپرداخت نوين آرين\nسامان کيش\nپارسيان\nفن آوا\nپاسارگاد\nبه پرداخت ملت\nايران کيش\nآسان پرداخت\nداده ورزي سداد\nمبنا کارت آريا\nناواکو", .at = {8, 4, 852, 60}, .columns = 6},
    {.name = u"Label18", .kind = Kind::Label, .page = u"TabSheet12", .text = u"شماره ايندکس شرکت ", .at = {8, 76, 150, 13}},
    {.name = u"CompindxEdit", .kind = Kind::Edit, .page = u"TabSheet12", .at = {166, 72, 60, 21}},
    {.name = u"GroupBox25", .kind = Kind::GroupBox, .page = u"TabSheet12", .text = u"تراکنش فقط خريد", .at = {8, 104, 280, 277}},
    {.name = u"Label20", .kind = Kind::Label, .page = u"TabSheet12", .box = u"GroupBox25", .text = u"شماره پورت", .at = {16, 20, 248, 13}},
    {.name = u"CompPortComboBox", .kind = Kind::ComboBox, .page = u"TabSheet12", .box = u"GroupBox25", .value = u"1", .items = kPorts, .at = {16, 36, 248, 21}},
    {.name = u"CompBuyEdit", .kind = Kind::Edit, .page = u"TabSheet12", .box = u"GroupBox25", .text = u"مبلغ خريد", .value = u"1000", .limit = 11, .at = {16, 82, 248, 21}},
    {.name = u"CompFactorEdit", .kind = Kind::Edit, .page = u"TabSheet12", .box = u"GroupBox25", .text = u"شماره فاکتور يا شماره ترمينال", .value = u"1", .at = {16, 128, 248, 21}},
    {.name = u"CompMSGEdit", .kind = Kind::Edit, .page = u"TabSheet12", .box = u"GroupBox25", .text = u"پيغام ", .limit = 14, .at = {16, 174, 248, 21}},
    {.name = u"CompBuyButton", .kind = Kind::Button, .page = u"TabSheet12", .box = u"GroupBox25", .text = u"خريد", .at = {16, 208, 120, 25}},
    {.name = u"ResultButton", .kind = Kind::Button, .page = u"TabSheet12", .box = u"GroupBox25", .text = u"نتيجه تراکنش", .at = {144, 208, 120, 25}},
    {.name = u"CompButton", .kind = Kind::Button, .page = u"TabSheet12", .box = u"GroupBox25", .text = u"لغو انتظار", .at = {16, 240, 120, 25}},
    {.name = u"GroupBox26", .kind = Kind::GroupBox, .page = u"TabSheet12", .text = u"پاسخ", .at = {296, 104, 280, 345}},
    {.name = u"CompResponseLabeledEdit", .kind = Kind::Edit, .page = u"TabSheet12", .box = u"GroupBox26", .text = u"کد پاسخ", .limit = 12, .at = {16, 36, 248, 21}},
    {.name = u"CompCardNumberLabeledEdit", .kind = Kind::Edit, .page = u"TabSheet12", .box = u"GroupBox26", .text = u"شماره کارت", .limit = 11, .at = {16, 82, 248, 21}},
    {.name = u"CompActionCodeLabeledEdit", .kind = Kind::Edit, .page = u"TabSheet12", .box = u"GroupBox26", .text = u"کد تراکنش", .limit = 12, .at = {16, 128, 248, 21}},
    {.name = u"CompRRNLabeledEdit", .kind = Kind::Edit, .page = u"TabSheet12", .box = u"GroupBox26", .text = u"کد مرجع", .limit = 12, .at = {16, 174, 248, 21}},
    {.name = u"CompTraceLabeledEdit", .kind = Kind::Edit, .page = u"TabSheet12", .box = u"GroupBox26", .text = u"شماره پيگيري", .limit = 6, .at = {16, 220, 248, 21}},
    {.name = u"TerminalIDLabeledEdit", .kind = Kind::Edit, .page = u"TabSheet12", .box = u"GroupBox26", .text = u"شناسه ترمينال", .limit = 11, .at = {16, 266, 248, 21}},
    {.name = u"CompSNLabeledEdit", .kind = Kind::Edit, .page = u"TabSheet12", .box = u"GroupBox26", .text = u"شماره سريال", .limit = 11, .at = {16, 312, 248, 21}},
    {.name = u"GroupBox27", .kind = Kind::GroupBox, .page = u"TabSheet12", .text = u"تنظيم مشخصات دستگاه ايران کيش", .at = {584, 104, 276, 195}},
    {.name = u"ir_kish_SerialNO", .kind = Kind::Edit, .page = u"TabSheet12", .box = u"GroupBox27", .text = u"شماره سريال", .value = u"1234567890", .limit = 12, .at = {16, 36, 244, 21}},
    {.name = u"ir_kish_TerminalID", .kind = Kind::Edit, .page = u"TabSheet12", .box = u"GroupBox27", .text = u"شناسه ترمينال", .value = u"12345678", .limit = 8, .at = {16, 82, 244, 21}},
    {.name = u"ir_kish_ReceiptionID", .kind = Kind::Edit, .page = u"TabSheet12", .box = u"GroupBox27", .text = u"شناسه پذيرنده", .value = u"123456789012345", .limit = 15, .at = {16, 128, 244, 21}},
    {.name = u"IrankishSettingButton", .kind = Kind::Button, .page = u"TabSheet12", .box = u"GroupBox27", .text = u"ثبت", .at = {16, 160, 100, 25}},
    {.name = u"GroupBox28", .kind = Kind::GroupBox, .page = u"TabSheet12", .text = u"انتخاب پروتکل شرکت به پرداخت", .at = {584, 305, 276, 88}},
    {.name = u"Label19", .kind = Kind::Label, .page = u"TabSheet12", .box = u"GroupBox28", .text = u"پروتکل", .at = {132, 20, 128, 13}},
    {.name = u"BehProComboBox", .kind = Kind::ComboBox, .page = u"TabSheet12", .box = u"GroupBox28", .value = u"3", .items = u"1\n3", .at = {132, 36, 128, 21}},
    {.name = u"SabtBehPardakhtButton", .kind = Kind::Button, .page = u"TabSheet12", .box = u"GroupBox28", .text = u"ثبت", .at = {16, 35, 100, 23}},
    {.name = u"Label22", .kind = Kind::Label, .page = u"TabSheet12", .box = u"GroupBox28", .text = u"پيش فرض پروتکل 3 مي باشد", .at = {16, 66, 244, 13}},
    {.name = u"Memo2", .kind = Kind::Memo, .page = u"TabSheet12", .items = kNote, .dir = Dir::RightToLeft, .at = {584, 401, 276, 78}},
};

// POS_Send: (POS_Company, Amount, Factor_NO, Prn_Message, PortNO, Res); every input but the
// port a text, the company number ("0" with none chosen) included; no device number.
constexpr PurchaseRow kPurchases[] = {
    {.button = u"CompBuyButton",
     .inputs = {{u"CompFactorEdit", Read::Text, 2}, {u"CompMSGEdit", Read::Text, 3},
                {u"CompPortComboBox", Read::IndexPlusOne, 4}, {u"CompBuyEdit", Read::Text, 1},
                {u"CompRadioGroup", Read::IndexPlusOneText, 0}},
     .call = QZ_CALL(POS_Send), .onTrue = u"ResultButton", .cancel = u"CompButton"},
};

// POS_Response: (Company, Response_Code, Card_Number, Action_Code, RRN, Trace_NO,
// Terminal_ID, S_N, Res), for the company chosen; after a purchase, for the company it
// was sent to.
constexpr ResultRow kResults[] = {
    {.button = u"ResultButton", .call = QZ_CALL(POS_Response),
     .inputs = {{u"CompRadioGroup", Read::IndexPlusOne, 0}},
     .fields = {{u"CompResponseLabeledEdit", 1}, {u"CompCardNumberLabeledEdit", 2},
                {u"CompActionCodeLabeledEdit", 3}, {u"CompRRNLabeledEdit", 4}, {u"CompTraceLabeledEdit", 5},
                {u"TerminalIDLabeledEdit", 6}, {u"CompSNLabeledEdit", 7}}},
};

// The CompRadioGroup row has no call, so its first input is what CompindxEdit shows: clicking the
// fifth item shows "5". CompButton is the purchase's cancel. When the form closes during POS_Send,
// its radio input takes the selection the purchase read. Cancel_Wait therefore goes to the company
// the purchase was sent to, even if another item was chosen since. Irankish_Setting's three inputs
// are all read as typed text, so no range check applies to them. The protocol row works as on
// TabSheet6, reading this tab's own combo.
constexpr CallRow kCalls[] = {
    // The company number of the item clicked.
    {.button = u"CompRadioGroup", .inputs = {{u"CompRadioGroup", Read::IndexPlusOne, 0}}, .to = u"CompindxEdit"},
    // Cancel_Wait's Boolean is not looked at.
    {.button = u"CompButton", .call = QZ_CALL(Cancel_Wait), .inputs = {{u"CompRadioGroup", Read::IndexPlusOne, 0}}},
    // Irankish_Setting: (SerialNO, TerminalID, ReceiptionID), read from the last.
    {.button = u"IrankishSettingButton", .call = QZ_CALL(Irankish_Setting),
     .inputs = {{u"ir_kish_ReceiptionID", Read::Text, 2}, {u"ir_kish_TerminalID", Read::Text, 1},
                {u"ir_kish_SerialNO", Read::Text, 0}}},
    // 1 for item "1", else 3.
    {.button = u"SabtBehPardakhtButton", .call = QZ_CALL(BehPardakht_Protochol),
     .inputs = {{u"BehProComboBox", Read::ProtocolOfItem, 0}}},
};

}  // namespace

// Like the other tabs' tables, it sits outside the anonymous namespace so the form's list can name
// it. Its spans view the static arrays above, which stay valid for the program's life.
const Tables kCompanies = {kComponents, kPurchases, kResults, kCalls};

}  // namespace qz::orvalin::tabs
