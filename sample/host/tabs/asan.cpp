// Tab 10, "آسان پرداخت" (TabSheet10): Asan Pardakht.
#include "sample/host/tabs/tabs.h"

namespace qz::orvalin::tabs {

namespace {

using ui::Kind;

// TabSheet10's components. GroupBox19 holds the purchase inputs with their starting values: amount
// "1000" (at most 12 characters), invoice number "10", message ID "11", and the port combo at "1".
// The purchase reads them in row order: invoice, message ID, port, amount, then DeviceNumberEdit1,
// which another table declares. So with letters in the invoice edit, the handler stops on that
// conversion error before the amount is read. GroupBox18 holds the nine edits of the result.
constexpr ui::ComponentRow kComponents[] = {
    {.name = u"GroupBox19", .kind = Kind::GroupBox, .page = u"TabSheet10", .text = u"خريد کالا", .at = {8, 8, 280, 287}},
    {.name = u"asankharidedit", .kind = Kind::Edit, .page = u"TabSheet10", .box = u"GroupBox19", .text = u"Payment Amount", .value = u"1000", .limit = 12, .at = {16, 40, 248, 21}},
    {.name = u"AsanInvoiceNumberEdit", .kind = Kind::Edit, .page = u"TabSheet10", .box = u"GroupBox19", .text = u"Invoice Number", .value = u"10", .at = {16, 86, 248, 21}},
    {.name = u"AsanM_IDEdit", .kind = Kind::Edit, .page = u"TabSheet10", .box = u"GroupBox19", .text = u"Message ID", .value = u"11", .at = {16, 132, 248, 21}},
    {.name = u"Label4", .kind = Kind::Label, .page = u"TabSheet10", .box = u"GroupBox19", .text = u"Port NO", .at = {16, 162, 0, 0}},
    {.name = u"AsanPortComboBox", .kind = Kind::ComboBox, .page = u"TabSheet10", .box = u"GroupBox19", .value = u"1", .items = kPorts, .at = {16, 178, 248, 21}},
    {.name = u"AsanBuyButton", .kind = Kind::Button, .page = u"TabSheet10", .box = u"GroupBox19", .text = u"Buy Transaction", .at = {16, 216, 120, 25}},
    {.name = u"AsanResultButton", .kind = Kind::Button, .page = u"TabSheet10", .box = u"GroupBox19", .text = u"Transaction Result", .at = {144, 216, 120, 25}},
    {.name = u"AsanCancelButton", .kind = Kind::Button, .page = u"TabSheet10", .box = u"GroupBox19", .text = u"Cancel Wait", .at = {16, 250, 120, 25}},
    {.name = u"GroupBox18", .kind = Kind::GroupBox, .page = u"TabSheet10", .text = u"پاسخ", .at = {296, 8, 561, 258}},
    {.name = u"AsanResCodeEdit", .kind = Kind::Edit, .page = u"TabSheet10", .box = u"GroupBox18", .text = u"Response Code ", .at = {16, 40, 256, 21}},
    {.name = u"AsanAmountEdit", .kind = Kind::Edit, .page = u"TabSheet10", .box = u"GroupBox18", .text = u"Payment Amount", .limit = 12, .at = {16, 86, 256, 21}},
    {.name = u"AsanRRNEdit", .kind = Kind::Edit, .page = u"TabSheet10", .box = u"GroupBox18", .text = u"Retrieval Reference Number", .at = {16, 132, 256, 21}},
    {.name = u"AsanTraceNOEdit", .kind = Kind::Edit, .page = u"TabSheet10", .box = u"GroupBox18", .text = u"Trace Number", .at = {16, 178, 256, 21}},
    {.name = u"AsanDateTimEdit", .kind = Kind::Edit, .page = u"TabSheet10", .box = u"GroupBox18", .text = u"Date and time", .at = {16, 224, 256, 21}},
    {.name = u"AsanMerchantIDEdit", .kind = Kind::Edit, .page = u"TabSheet10", .box = u"GroupBox18", .text = u"Merchant ID", .at = {288, 40, 256, 21}},
    {.name = u"AsanTerminalIDEdit", .kind = Kind::Edit, .page = u"TabSheet10", .box = u"GroupBox18", .text = u"Terminal ID", .at = {288, 86, 256, 21}},
    {.name = u"AsanCardNOEdit", .kind = Kind::Edit, .page = u"TabSheet10", .box = u"GroupBox18", .text = u"Card Number", .at = {288, 132, 256, 21}},
    {.name = u"AsanMessageIDEdit", .kind = Kind::Edit, .page = u"TabSheet10", .box = u"GroupBox18", .text = u"Message ID", .at = {288, 178, 256, 21}},
};

// Asanpardakht_Buy: (DeviceNO, Amount, FactorNO, MessageID, PortNO, Res).
constexpr PurchaseRow kPurchases[] = {
    {.button = u"AsanBuyButton",
     .inputs = {{u"AsanInvoiceNumberEdit", Read::Number, 2}, {u"AsanM_IDEdit", Read::Number, 3},
                {u"AsanPortComboBox", Read::IndexPlusOne, 4}, {u"asankharidedit", Read::Number, 1},
                {u"DeviceNumberEdit1", Read::Number, 0}},
     .call = QZ_CALL(Asanpardakht_Buy), .onTrue = u"AsanResultButton", .cancel = u"AsanCancelButton"},
};

// Clicked through onTrue after Asanpardakht_Buy answers True. R_AsanPardakht_Buy's nine in-out
// texts, parameters 0 to 8, each start empty and go to the listed edits in display order, which
// here matches the parameters' order. With no inputs and no alsoTo, the result text shows in panel
// 0 only.
constexpr ResultRow kResults[] = {
    {.button = u"AsanResultButton", .call = QZ_CALL(R_AsanPardakht_Buy),
     .fields = {{u"AsanResCodeEdit", 0}, {u"AsanAmountEdit", 1}, {u"AsanRRNEdit", 2}, {u"AsanTraceNOEdit", 3},
                {u"AsanDateTimEdit", 4}, {u"AsanMerchantIDEdit", 5}, {u"AsanTerminalIDEdit", 6},
                {u"AsanCardNOEdit", 7}, {u"AsanMessageIDEdit", 8}}},
};

// The purchase's cancel, clicked when the form closes while Asanpardakht_Buy waits. Asan_Cancel
// takes no inputs, so nothing the purchase read is passed on. With no `to`, its result is not
// shown.
constexpr CallRow kCalls[] = {
    {.button = u"AsanCancelButton", .call = QZ_CALL(Asan_Cancel)},
};

}  // namespace

// Has external linkage, unlike the arrays in the anonymous namespace, so the form's list of tables
// can name it.
const Tables kAsan = {kComponents, kPurchases, kResults, kCalls};

}  // namespace qz::orvalin::tabs
