// Tab 3, "فن آوا" (TabSheet3): Fan Ava.
#include "sample/host/tabs/tabs.h"

namespace qz::orvalin::tabs {

namespace {

using ui::Kind;

// Every control on TabSheet3 is listed here, and .box names the group box row that holds the
// control. The purchase, result and cancel rows below find controls by these exact name strings,
// so renaming one means changing it there too. Fanava_Buy gets DeviceNumberEdit1 at position 0,
// FanavaFeeEdit at 1, FanAVAInvoiceNOEdit at 2, FanavaAdditinalEdit at 3 and the port combo at 4.
// The position number sets each slot; the order of the inputs list does not. The port combo starts
// at "1" and is read as its index plus one.
constexpr ui::ComponentRow kComponents[] = {
    {.name = u"GroupBox9", .kind = Kind::GroupBox, .page = u"TabSheet3", .text = u"خريد", .at = {8, 8, 280, 287}},
    {.name = u"FanavaFeeEdit", .kind = Kind::Edit, .page = u"TabSheet3", .box = u"GroupBox9", .text = u"Total Fee ", .value = u"1000", .at = {16, 40, 248, 21}},
    {.name = u"FanavaAdditinalEdit", .kind = Kind::Edit, .page = u"TabSheet3", .box = u"GroupBox9", .text = u"Additional Text", .value = u"کاسترلون", .at = {16, 86, 248, 21}},
    {.name = u"FanAVAInvoiceNOEdit", .kind = Kind::Edit, .page = u"TabSheet3", .box = u"GroupBox9", .text = u"Invoice NO", .value = u"2222", .at = {16, 132, 248, 21}},
    {.name = u"Label6", .kind = Kind::Label, .page = u"TabSheet3", .box = u"GroupBox9", .text = u"Port NO", .at = {16, 162, 0, 0}},
    {.name = u"FanavaPortNOComboBox", .kind = Kind::ComboBox, .page = u"TabSheet3", .box = u"GroupBox9", .value = u"1", .items = kPorts, .at = {16, 178, 248, 21}},
    {.name = u"FanavaTransactionButton", .kind = Kind::Button, .page = u"TabSheet3", .box = u"GroupBox9", .text = u"Buy Transaction", .at = {16, 216, 120, 25}},
    {.name = u"FanavaResultButton", .kind = Kind::Button, .page = u"TabSheet3", .box = u"GroupBox9", .text = u"Transaction Result", .at = {144, 216, 120, 25}},
    {.name = u"FanavaCancelButton", .kind = Kind::Button, .page = u"TabSheet3", .box = u"GroupBox9", .text = u"Cancel Wait", .at = {16, 250, 120, 25}},
    {.name = u"GroupBox20", .kind = Kind::GroupBox, .page = u"TabSheet3", .text = u"پاسخ", .at = {296, 8, 561, 212}},
    {.name = u"FanavaReasonCodeEdit", .kind = Kind::Edit, .page = u"TabSheet3", .box = u"GroupBox20", .text = u"Response Code ", .at = {16, 40, 256, 21}},
    {.name = u"FanAvaActionCodeEdit", .kind = Kind::Edit, .page = u"TabSheet3", .box = u"GroupBox20", .text = u"Action Code ", .at = {16, 86, 256, 21}},
    {.name = u"FanAvaPRNEdit", .kind = Kind::Edit, .page = u"TabSheet3", .box = u"GroupBox20", .text = u"Retrieval Reference Number", .at = {16, 132, 256, 21}},
    {.name = u"FanAvaTerminalCodeEdit", .kind = Kind::Edit, .page = u"TabSheet3", .box = u"GroupBox20", .text = u"Terminal Code ", .at = {16, 178, 256, 21}},
    {.name = u"FanAvaCardNOEdit", .kind = Kind::Edit, .page = u"TabSheet3", .box = u"GroupBox20", .text = u"Card Number", .at = {288, 40, 256, 21}},
    {.name = u"FanAvaTransactionTerminalEdit", .kind = Kind::Edit, .page = u"TabSheet3", .box = u"GroupBox20", .text = u"Transaction Terminal ", .at = {288, 86, 256, 21}},
    {.name = u"FanAvaDateTimEdit", .kind = Kind::Edit, .page = u"TabSheet3", .box = u"GroupBox20", .text = u"Date and time", .at = {288, 132, 256, 21}},
    {.name = u"FanAvaMablagEdit", .kind = Kind::Edit, .page = u"TabSheet3", .box = u"GroupBox20", .text = u"Amount", .at = {288, 178, 256, 21}},
};

// Fanava_Buy: (DeviceNO, Amount, FactorNO, AdditionalText, PortNO, Res).
constexpr PurchaseRow kPurchases[] = {
    {.button = u"FanavaTransactionButton",
     .inputs = {{u"FanAVAInvoiceNOEdit", Read::Number, 2}, {u"FanavaAdditinalEdit", Read::Text, 3},
                {u"FanavaPortNOComboBox", Read::IndexPlusOne, 4}, {u"FanavaFeeEdit", Read::Number, 1},
                {u"DeviceNumberEdit1", Read::Number, 0}},
     .call = QZ_CALL(Fanava_Buy), .onTrue = u"FanavaResultButton", .cancel = u"FanavaCancelButton"},
};

// The eight GroupBox20 edits take result slots 0 through 7 of R_Fanava_Buy, in list order.
// FanavaResultButton is both this row's button and the purchase row's onTrue, which ties this read
// to the buy. None of the GroupBox9 request edits is among the targets. A new field would take the
// next free number, 8.
constexpr ResultRow kResults[] = {
    {.button = u"FanavaResultButton", .call = QZ_CALL(R_Fanava_Buy),
     .fields = {{u"FanavaReasonCodeEdit", 0}, {u"FanAvaActionCodeEdit", 1}, {u"FanAvaPRNEdit", 2},
                {u"FanAvaTerminalCodeEdit", 3}, {u"FanAvaCardNOEdit", 4}, {u"FanAvaTransactionTerminalEdit", 5},
                {u"FanAvaDateTimEdit", 6}, {u"FanAvaMablagEdit", 7}}},
};

// FanavaCancelButton is also the purchase row's cancel. Here it is bound to FanAva_Cancel, and
// this row lists no inputs from the form.
constexpr CallRow kCalls[] = {
    {.button = u"FanavaCancelButton", .call = QZ_CALL(FanAva_Cancel)},
};

}  // namespace

// The four arrays sit in an anonymous namespace, so every tab file can reuse the names
// kComponents, kPurchases, kResults and kCalls without a clash. kFanava is the one name that
// reaches this tab's tables, which are packed in that fixed order.
const Tables kFanava = {kComponents, kPurchases, kResults, kCalls};

}  // namespace qz::orvalin::tabs
