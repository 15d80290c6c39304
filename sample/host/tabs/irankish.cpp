// Tab 7, "ايران کيش" (TabSheet7): Iran Kish.
#include "sample/host/tabs/tabs.h"

namespace qz::orvalin::tabs {

namespace {

using ui::Kind;

// These are the controls for TabSheet7. Several edits carry a .limit. T_IDEdit's default
// "12345678" is 8 characters long, equal to its limit of 8. Acept_IDEdit's "123456789012345" is 15
// long, equal to its limit of 15. S_NOEdit's ten-digit default sits under its limit of 12. The
// purchase row reads S_NOEdit, T_IDEdit and Acept_IDEdit as text into IranKish_Buy positions 2, 3
// and 4. It reads Buy_dataEdit as a number into 1, the port combo's index plus one into 5 and
// DeviceNumberEdit1 into 0. Position 6, Res, is read from no control.
constexpr ui::ComponentRow kComponents[] = {
    {.name = u"GroupBox10", .kind = Kind::GroupBox, .page = u"TabSheet7", .text = u"خريد کالا", .at = {8, 8, 280, 333}},
    {.name = u"Label15", .kind = Kind::Label, .page = u"TabSheet7", .box = u"GroupBox10", .text = u"Port NO", .at = {16, 24, 0, 0}},
    {.name = u"IrankishComboBox", .kind = Kind::ComboBox, .page = u"TabSheet7", .box = u"GroupBox10", .value = u"1", .items = kPorts, .at = {16, 40, 248, 21}},
    {.name = u"S_NOEdit", .kind = Kind::Edit, .page = u"TabSheet7", .box = u"GroupBox10", .text = u"شماره سريال", .value = u"1234567890", .limit = 12, .at = {16, 86, 248, 21}},
    {.name = u"T_IDEdit", .kind = Kind::Edit, .page = u"TabSheet7", .box = u"GroupBox10", .text = u"شناسه ترمينال", .value = u"12345678", .limit = 8, .at = {16, 132, 248, 21}},
    {.name = u"Acept_IDEdit", .kind = Kind::Edit, .page = u"TabSheet7", .box = u"GroupBox10", .text = u"شناسه پذيرنده", .value = u"123456789012345", .limit = 15, .at = {16, 178, 248, 21}},
    {.name = u"Buy_dataEdit", .kind = Kind::Edit, .page = u"TabSheet7", .box = u"GroupBox10", .text = u"مبلغ خريد", .value = u"1000", .limit = 12, .at = {16, 224, 248, 21}},
    {.name = u"IrankishButton", .kind = Kind::Button, .page = u"TabSheet7", .box = u"GroupBox10", .text = u"Buy Transaction", .at = {16, 262, 120, 25}},
    {.name = u"IrankishResultButton", .kind = Kind::Button, .page = u"TabSheet7", .box = u"GroupBox10", .text = u"Transaction Result", .at = {144, 262, 120, 25}},
    {.name = u"IranCancelButton", .kind = Kind::Button, .page = u"TabSheet7", .box = u"GroupBox10", .text = u"Cancel Wait", .at = {16, 296, 120, 25}},
    {.name = u"GroupBox11", .kind = Kind::GroupBox, .page = u"TabSheet7", .text = u"پاسخ", .at = {296, 8, 561, 258}},
    {.name = u"P_NOEdit", .kind = Kind::Edit, .page = u"TabSheet7", .box = u"GroupBox11", .text = u"شماره پيگيري", .limit = 6, .at = {16, 40, 256, 21}},
    {.name = u"RefCodeEdit", .kind = Kind::Edit, .page = u"TabSheet7", .box = u"GroupBox11", .text = u"کد مرجع", .limit = 12, .at = {16, 86, 256, 21}},
    {.name = u"ResCodeEdit", .kind = Kind::Edit, .page = u"TabSheet7", .box = u"GroupBox11", .text = u"کد پاسخ", .limit = 12, .at = {16, 132, 256, 21}},
    {.name = u"I_S_NOEdit", .kind = Kind::Edit, .page = u"TabSheet7", .box = u"GroupBox11", .text = u"شماره سريال", .limit = 11, .at = {16, 178, 256, 21}},
    {.name = u"T_DateEdit", .kind = Kind::Edit, .page = u"TabSheet7", .box = u"GroupBox11", .text = u"تاريخ تراکنش", .limit = 4, .at = {16, 224, 256, 21}},
    {.name = u"T_TimeEdit", .kind = Kind::Edit, .page = u"TabSheet7", .box = u"GroupBox11", .text = u"زمان تراکنش", .limit = 11, .at = {288, 40, 256, 21}},
    {.name = u"BuyAmountEdit", .kind = Kind::Edit, .page = u"TabSheet7", .box = u"GroupBox11", .text = u"مبلغ خريد", .at = {288, 86, 256, 21}},
    {.name = u"AC_IDEdit", .kind = Kind::Edit, .page = u"TabSheet7", .box = u"GroupBox11", .text = u"شناسه پذيرنده", .at = {288, 132, 256, 21}},
    {.name = u"T_NOEdit", .kind = Kind::Edit, .page = u"TabSheet7", .box = u"GroupBox11", .text = u"شناسه ترمينال", .at = {288, 178, 256, 21}},
    {.name = u"C_NOEdit", .kind = Kind::Edit, .page = u"TabSheet7", .box = u"GroupBox11", .text = u"شماره کارت", .limit = 11, .at = {288, 224, 256, 21}},
};

// IranKish_Buy: (DeviceNO, Amount, SerialNO, TerminalID, ReceiptionID, PortNO, Res); the ids
// go with each purchase.
constexpr PurchaseRow kPurchases[] = {
    {.button = u"IrankishButton",
     .inputs = {{u"S_NOEdit", Read::Text, 2}, {u"T_IDEdit", Read::Text, 3}, {u"Acept_IDEdit", Read::Text, 4},
                {u"IrankishComboBox", Read::IndexPlusOne, 5}, {u"Buy_dataEdit", Read::Number, 1},
                {u"DeviceNumberEdit1", Read::Number, 0}},
     .call = QZ_CALL(IranKish_Buy), .onTrue = u"IrankishResultButton", .cancel = u"IranCancelButton"},
};

// Ten result slots, 0 through 9, fill the GroupBox11 edits in list order. The first five edits are
// in the left column at x 16 and the other five in the right column at x 288. IrankishResultButton
// is also the purchase row's onTrue. No request edit from GroupBox10 is among these targets, and
// the next free slot number is 10.
constexpr ResultRow kResults[] = {
    {.button = u"IrankishResultButton", .call = QZ_CALL(R_IranKish_Buy),
     .fields = {{u"P_NOEdit", 0}, {u"RefCodeEdit", 1}, {u"ResCodeEdit", 2}, {u"I_S_NOEdit", 3},
                {u"T_DateEdit", 4}, {u"T_TimeEdit", 5}, {u"BuyAmountEdit", 6}, {u"AC_IDEdit", 7},
                {u"T_NOEdit", 8}, {u"C_NOEdit", 9}}},
};

// IranCancelButton is named as the purchase row's cancel and bound here to IranKish_Cancel. This
// row reads nothing from the form.
constexpr CallRow kCalls[] = {
    {.button = u"IranCancelButton", .call = QZ_CALL(IranKish_Cancel)},
};

}  // namespace

// kIranKish packs the four anonymous-namespace arrays in the same order as the other tabs. It is
// the only name through which they are reached.
const Tables kIranKish = {kComponents, kPurchases, kResults, kCalls};

}  // namespace qz::orvalin::tabs
