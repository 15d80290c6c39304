// Tab 6, "به پرداخت ملت" (TabSheet6): Behpardakht Mellat.
#include "sample/host/tabs/tabs.h"

namespace qz::orvalin::tabs {

namespace {

using ui::Kind;
using ui::Dir;

// TabSheet6's components. The purchase group starts with amount "1000" (at most 12 characters),
// VarizIDEdit at "0" (at most 17), an empty msgedit (at most 24) and the port combo at "1". The
// two buy buttons read the same edits in different ways. BehTransButton reads the amount and
// VarizIDEdit as Number, checked against its parameter's range. BehTransButton2 reads them as
// Text, so a value outside the first call's range fails only on the first button. The protocol
// combo in GroupBox29 offers only "1" and "3" and starts at "3". Memo1 shows kNote right to left.
constexpr ui::ComponentRow kComponents[] = {
    {.name = u"GroupBox6", .kind = Kind::GroupBox, .page = u"TabSheet6", .text = u"خريد کالا", .at = {8, 8, 280, 355}},
    {.name = u"BehmellatEdit", .kind = Kind::Edit, .page = u"TabSheet6", .box = u"GroupBox6", .text = u"مبلغ خريد", .value = u"1000", .limit = 12, .at = {16, 40, 248, 21}},
    {.name = u"VarizIDEdit", .kind = Kind::Edit, .page = u"TabSheet6", .box = u"GroupBox6", .text = u"شناسه واريز", .value = u"0", .limit = 17, .at = {16, 86, 248, 21}},
    {.name = u"msgedit", .kind = Kind::Edit, .page = u"TabSheet6", .box = u"GroupBox6", .text = u"چاپ پيغام ", .limit = 24, .at = {16, 132, 248, 21}},
    {.name = u"Label9", .kind = Kind::Label, .page = u"TabSheet6", .box = u"GroupBox6", .text = u"Port NO", .at = {16, 162, 0, 0}},
    {.name = u"BehPardakhtComboBox", .kind = Kind::ComboBox, .page = u"TabSheet6", .box = u"GroupBox6", .value = u"1", .items = kPorts, .at = {16, 178, 248, 21}},
    {.name = u"BehTransButton", .kind = Kind::Button, .page = u"TabSheet6", .box = u"GroupBox6", .text = u"Buy Transaction", .at = {16, 216, 120, 25}},
    {.name = u"BehTransButton2", .kind = Kind::Button, .page = u"TabSheet6", .box = u"GroupBox6", .text = u"Buy Transaction2", .at = {144, 216, 120, 25}},
    {.name = u"TranslateResultButton", .kind = Kind::Button, .page = u"TabSheet6", .box = u"GroupBox6", .text = u"Transaction Result Way 2", .at = {16, 250, 248, 25}},
    {.name = u"TranslateResultButton3", .kind = Kind::Button, .page = u"TabSheet6", .box = u"GroupBox6", .text = u"Transaction Result Way 3", .at = {16, 284, 248, 25}},
    {.name = u"BehPardakhtCancelButton", .kind = Kind::Button, .page = u"TabSheet6", .box = u"GroupBox6", .text = u"Cancel Wait", .at = {16, 318, 120, 25}},
    {.name = u"GroupBox29", .kind = Kind::GroupBox, .page = u"TabSheet6", .text = u"انتخاب پروتکل شرکت به پرداخت", .at = {8, 371, 280, 100}},
    {.name = u"Label21", .kind = Kind::Label, .page = u"TabSheet6", .box = u"GroupBox29", .text = u"پروتکل", .at = {136, 22, 128, 13}},
    {.name = u"BehProComboBox2", .kind = Kind::ComboBox, .page = u"TabSheet6", .box = u"GroupBox29", .value = u"3", .items = u"1\n3", .at = {136, 38, 128, 21}},
    {.name = u"BehproButton3", .kind = Kind::Button, .page = u"TabSheet6", .box = u"GroupBox29", .text = u"ثبت", .at = {16, 37, 104, 23}},
    {.name = u"Label23", .kind = Kind::Label, .page = u"TabSheet6", .box = u"GroupBox29", .text = u"پيش فرض پروتکل 3 مي باشد", .at = {16, 70, 248, 13}},
    {.name = u"GroupBox8", .kind = Kind::GroupBox, .page = u"TabSheet6", .text = u"پاسخ", .at = {296, 8, 561, 258}},
    {.name = u"S_Tedit", .kind = Kind::Edit, .page = u"TabSheet6", .box = u"GroupBox8", .text = u"سريال تراکنش", .limit = 6, .at = {16, 40, 256, 21}},
    {.name = u"M_TEdit", .kind = Kind::Edit, .page = u"TabSheet6", .box = u"GroupBox8", .text = u"مبلغ تراکنش", .limit = 12, .at = {16, 86, 256, 21}},
    {.name = u"SS_TEdit", .kind = Kind::Edit, .page = u"TabSheet6", .box = u"GroupBox8", .text = u"شماره ثبت تراکنش", .limit = 12, .at = {16, 132, 256, 21}},
    {.name = u"DT_Edit", .kind = Kind::Edit, .page = u"TabSheet6", .box = u"GroupBox8", .text = u"تاريخ تراکنش", .limit = 4, .at = {16, 178, 256, 21}},
    {.name = u"ST_Edit", .kind = Kind::Edit, .page = u"TabSheet6", .box = u"GroupBox8", .text = u"شماره پايانه", .limit = 11, .at = {16, 224, 256, 21}},
    {.name = u"SC_Edit", .kind = Kind::Edit, .page = u"TabSheet6", .box = u"GroupBox8", .text = u"شماره کارت", .limit = 11, .at = {288, 40, 256, 21}},
    {.name = u"T_TEdit", .kind = Kind::Edit, .page = u"TabSheet6", .box = u"GroupBox8", .text = u"زمان تراکنش", .limit = 11, .at = {288, 86, 256, 21}},
    {.name = u"SH_Edit", .kind = Kind::Edit, .page = u"TabSheet6", .box = u"GroupBox8", .text = u"شماره حساب فروشنده", .limit = 11, .at = {288, 132, 256, 21}},
    {.name = u"ResponseLabeledEdit", .kind = Kind::Edit, .page = u"TabSheet6", .box = u"GroupBox8", .text = u"کد پاسخ", .limit = 6, .at = {288, 178, 256, 21}},
    {.name = u"PaygiryEdit", .kind = Kind::Edit, .page = u"TabSheet6", .box = u"GroupBox8", .text = u"شماره پيگيري", .limit = 6, .at = {288, 224, 256, 21}},
    {.name = u"GroupBox30", .kind = Kind::GroupBox, .page = u"TabSheet6", .text = u"دستگاههاي شرکت به پرداخت ملت", .at = {296, 274, 561, 130}},
    {.name = u"Memo1", .kind = Kind::Memo, .page = u"TabSheet6", .box = u"GroupBox30", .items = kNote, .dir = Dir::RightToLeft, .at = {16, 24, 529, 94}},
};

// Behpardakht_Buy and Behpardakht_Buy2: (DeviceNO, Amount, RequestNO, Message_Chap, PortNO,
// Res); the second takes the amount and the request number as texts. Both turn BehTransButton
// off while they run and end with the result of way 3.
constexpr PurchaseRow kPurchases[] = {
    {.button = u"BehTransButton",
     .inputs = {{u"VarizIDEdit", Read::Number, 2}, {u"msgedit", Read::Text, 3},
                {u"BehPardakhtComboBox", Read::IndexPlusOne, 4}, {u"BehmellatEdit", Read::Number, 1},
                {u"DeviceNumberEdit1", Read::Number, 0}},
     .call = QZ_CALL(Behpardakht_Buy), .onTrue = u"TranslateResultButton3", .cancel = u"BehPardakhtCancelButton"},
    {.button = u"BehTransButton2", .disables = u"BehTransButton",
     .inputs = {{u"VarizIDEdit", Read::Text, 2}, {u"msgedit", Read::Text, 3},
                {u"BehPardakhtComboBox", Read::IndexPlusOne, 4}, {u"BehmellatEdit", Read::Text, 1},
                {u"DeviceNumberEdit1", Read::Number, 0}},
     .call = QZ_CALL(Behpardakht_Buy2), .onTrue = u"TranslateResultButton3", .cancel = u"BehPardakhtCancelButton"},
};

// Both start with Response_Code; way 2 has no trace number and leaves PaygiryEdit as it is.
constexpr ResultRow kResults[] = {
    {.button = u"TranslateResultButton", .call = QZ_CALL(R_BehPardakht_Buy2),
     .fields = {{u"S_Tedit", 1}, {u"M_TEdit", 2}, {u"SS_TEdit", 3}, {u"DT_Edit", 4}, {u"ST_Edit", 5},
                {u"SC_Edit", 6}, {u"T_TEdit", 7}, {u"SH_Edit", 8}, {u"ResponseLabeledEdit", 0}}},
    {.button = u"TranslateResultButton3", .call = QZ_CALL(R_BehPardakht),
     .fields = {{u"S_Tedit", 1}, {u"M_TEdit", 2}, {u"SS_TEdit", 3}, {u"DT_Edit", 4}, {u"ST_Edit", 5},
                {u"SC_Edit", 6}, {u"T_TEdit", 7}, {u"SH_Edit", 8}, {u"ResponseLabeledEdit", 0},
                {u"PaygiryEdit", 9}}},
};

// BehPardakhtCancelButton is the cancel button of both purchases. It has no inputs, so it sends
// nothing the purchase read, and it has no `to`, so BehPardakht_Cancel's result is not shown.
// BehproButton3 turns the selected protocol item into the call's parameter: item "1" gives 1 and
// item "3" gives 3. No selection also gives 3, since anything but "1" does. TabSheet12 makes the
// same protocol call from its own combo.
constexpr CallRow kCalls[] = {
    {.button = u"BehPardakhtCancelButton", .call = QZ_CALL(BehPardakht_Cancel)},
    // 1 for item "1", else 3.
    {.button = u"BehproButton3", .call = QZ_CALL(BehPardakht_Protochol),
     .inputs = {{u"BehProComboBox2", Read::ProtocolOfItem, 0}}},
};

}  // namespace

// The four tables of this tab, with external linkage so the form's list can hold it. The spans
// only view the constexpr arrays above, which have static storage, so they stay valid for as long
// as the form uses them.
const Tables kBehpardakht = {kComponents, kPurchases, kResults, kCalls};

}  // namespace qz::orvalin::tabs
