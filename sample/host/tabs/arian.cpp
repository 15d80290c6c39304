// Tab 8, "پرداخت نوين آرين" (TabSheet8): Pardakht Novin Arian.
#include "sample/host/tabs/tabs.h"

namespace qz::orvalin::tabs {

namespace {

using ui::Kind;

// TabSheet8's components; a row with .box sits inside that group box. GroupBox13 holds what the
// purchase reads: the port combo (value "1", kPorts items) and the amount edit (value "1000", at
// most 12 characters). It also holds the buy, result and cancel buttons. GroupBox12 holds the
// eight edits the result row fills. DeviceNumberEdit1, which the purchase also reads, is not
// declared here; it must be a component of another of the form's tables, or CheckTables reports
// the purchase row.
constexpr ui::ComponentRow kComponents[] = {
    {.name = u"GroupBox13", .kind = Kind::GroupBox, .page = u"TabSheet8", .text = u"خريد کالا", .at = {8, 8, 280, 195}},
    {.name = u"Label14", .kind = Kind::Label, .page = u"TabSheet8", .box = u"GroupBox13", .text = u"Port NO", .at = {16, 24, 0, 0}},
    {.name = u"PardakhtnovinportComboBox", .kind = Kind::ComboBox, .page = u"TabSheet8", .box = u"GroupBox13", .value = u"1", .items = kPorts, .at = {16, 40, 248, 21}},
    {.name = u"PardkhtnovinEditEdit", .kind = Kind::Edit, .page = u"TabSheet8", .box = u"GroupBox13", .text = u"Amount", .value = u"1000", .limit = 12, .at = {16, 86, 248, 21}},
    {.name = u"ArianBuyButton", .kind = Kind::Button, .page = u"TabSheet8", .box = u"GroupBox13", .text = u"Buy Transaction", .at = {16, 124, 120, 25}},
    {.name = u"ArianResultButton", .kind = Kind::Button, .page = u"TabSheet8", .box = u"GroupBox13", .text = u"Transaction Result", .at = {144, 124, 120, 25}},
    {.name = u"PardakhtNovinButton", .kind = Kind::Button, .page = u"TabSheet8", .box = u"GroupBox13", .text = u"Cancel Wait", .at = {16, 158, 120, 25}},
    {.name = u"GroupBox12", .kind = Kind::GroupBox, .page = u"TabSheet8", .text = u"پاسخ", .at = {296, 8, 561, 212}},
    {.name = u"ReasonCodeEdit", .kind = Kind::Edit, .page = u"TabSheet8", .box = u"GroupBox12", .text = u"Response Code ", .at = {16, 40, 256, 21}},
    {.name = u"ActionCodeEdit", .kind = Kind::Edit, .page = u"TabSheet8", .box = u"GroupBox12", .text = u"Action Code ", .at = {16, 86, 256, 21}},
    {.name = u"PRNEdit", .kind = Kind::Edit, .page = u"TabSheet8", .box = u"GroupBox12", .text = u"Retrieval Reference Number", .at = {16, 132, 256, 21}},
    {.name = u"TerminalCodeEdit", .kind = Kind::Edit, .page = u"TabSheet8", .box = u"GroupBox12", .text = u"Terminal Code ", .at = {16, 178, 256, 21}},
    {.name = u"CardNOEdit", .kind = Kind::Edit, .page = u"TabSheet8", .box = u"GroupBox12", .text = u"Card Number", .at = {288, 40, 256, 21}},
    {.name = u"TransactionTerminalEdit", .kind = Kind::Edit, .page = u"TabSheet8", .box = u"GroupBox12", .text = u"Transaction Terminal ", .at = {288, 86, 256, 21}},
    {.name = u"DateTimEdit", .kind = Kind::Edit, .page = u"TabSheet8", .box = u"GroupBox12", .text = u"Date and time", .at = {288, 132, 256, 21}},
    {.name = u"MablagEdit", .kind = Kind::Edit, .page = u"TabSheet8", .box = u"GroupBox12", .text = u"Amount", .at = {288, 178, 256, 21}},
};

// PardakhtNovinArian: (DeviceNO, Amount, PortNO, Res).
constexpr PurchaseRow kPurchases[] = {
    {.button = u"ArianBuyButton",
     .inputs = {{u"PardakhtnovinportComboBox", Read::IndexPlusOne, 2}, {u"PardkhtnovinEditEdit", Read::Number, 1},
                {u"DeviceNumberEdit1", Read::Number, 0}},
     .call = QZ_CALL(PardakhtNovinArian), .onTrue = u"ArianResultButton", .cancel = u"PardakhtNovinButton"},
};

// Clicked through the purchase's onTrue when PardakhtNovinArian answers True. Each of
// R_Pardakht_Novin_Buy's eight in-out texts, parameters 0 to 7, starts empty and lands in its
// edit, listed in display order. There is no alsoTo, so the result text goes to panel 0 only.
// There are no inputs, so nothing the purchase read is passed on.
constexpr ResultRow kResults[] = {
    {.button = u"ArianResultButton", .call = QZ_CALL(R_Pardakht_Novin_Buy),
     .fields = {{u"ReasonCodeEdit", 0}, {u"ActionCodeEdit", 1}, {u"PRNEdit", 2}, {u"TerminalCodeEdit", 3},
                {u"CardNOEdit", 4}, {u"TransactionTerminalEdit", 5}, {u"DateTimEdit", 6}, {u"MablagEdit", 7}}},
};

// The purchase's cancel button, clicked when the form closes during its wait. It has no inputs, so
// it takes nothing the purchase read. It has no `to`, so PardakhtNovin_Cancel's result is not
// shown.
constexpr CallRow kCalls[] = {
    {.button = u"PardakhtNovinButton", .call = QZ_CALL(PardakhtNovin_Cancel)},
};

}  // namespace

// Outside the anonymous namespace, so the form's list of tables can refer to it.
const Tables kArian = {kComponents, kPurchases, kResults, kCalls};

}  // namespace qz::orvalin::tabs
