// Tab 12, "مبنا کارت آريا" (TabSheet11): Mabna Card Aria.
#include "sample/host/tabs/tabs.h"

namespace qz::orvalin::tabs {

namespace {

using ui::Kind;

// These are the controls for TabSheet11. MabnaComboBox is an EditComboBox whose .items holds two
// entries split by a newline, so a listed choice reads as index 0 or 1. The purchase row passes
// that index to Mabna_Card at position 1. MabnaTNEdit, MabnaAmountEdit and mabatracenoedit go in
// as numbers at 2, 3 and 4, MabnaRichEdit as text at 5 and the port combo as index plus one at 6.
// MabnaTNEdit's eight-digit default equals its limit of 8. The three buttons have no .box and sit
// on the page itself at y 368, below the taller group box, which ends at 8 + 350 = 358.
constexpr ui::ComponentRow kComponents[] = {
    {.name = u"GroupBox23", .kind = Kind::GroupBox, .page = u"TabSheet11", .text = u"ارسال تراکنش", .at = {8, 8, 280, 331}},
    {.name = u"Label17", .kind = Kind::Label, .page = u"TabSheet11", .box = u"GroupBox23", .text = u"شماره پورت", .at = {16, 24, 248, 13}},
    {.name = u"MabnaP_NOComboBox", .kind = Kind::ComboBox, .page = u"TabSheet11", .box = u"GroupBox23", .value = u"1", .items = kPorts, .at = {16, 40, 248, 21}},
    {.name = u"Label16", .kind = Kind::Label, .page = u"TabSheet11", .box = u"GroupBox23", .text = u"انتخاب نوع تراکنش", .at = {16, 70, 248, 13}},
    {.name = u"MabnaComboBox", .kind = Kind::EditComboBox, .page = u"TabSheet11", .box = u"GroupBox23", .value = u"خريد", .items = u"خريد\nمانده گيري", .at = {16, 86, 248, 21}},
    {.name = u"MabnaTNEdit", .kind = Kind::Edit, .page = u"TabSheet11", .box = u"GroupBox23", .text = u"شماره پايانه", .value = u"12345678", .limit = 8, .at = {16, 132, 248, 21}},
    {.name = u"MabnaAmountEdit", .kind = Kind::Edit, .page = u"TabSheet11", .box = u"GroupBox23", .text = u"مبلغ خريد", .value = u"2000", .limit = 12, .at = {16, 178, 248, 21}},
    {.name = u"MabnaRichEdit", .kind = Kind::RichEdit, .page = u"TabSheet11", .box = u"GroupBox23", .text = u"متن مورد نظر", .at = {16, 224, 248, 42}},
    {.name = u"mabatracenoedit", .kind = Kind::Edit, .page = u"TabSheet11", .box = u"GroupBox23", .text = u"شماره تراکنش", .value = u"3", .limit = 6, .at = {16, 298, 248, 21}},
    {.name = u"GroupBox3", .kind = Kind::GroupBox, .page = u"TabSheet11", .text = u"پاسخ", .at = {296, 8, 561, 350}},
    {.name = u"MabnaBankEdit", .kind = Kind::Edit, .page = u"TabSheet11", .box = u"GroupBox3", .text = u"نام برنامه بانکي", .limit = 11, .at = {16, 40, 256, 21}},
    {.name = u"MabnaTTEdit", .kind = Kind::Edit, .page = u"TabSheet11", .box = u"GroupBox3", .text = u"نوع تراکنش", .limit = 11, .at = {16, 86, 256, 21}},
    {.name = u"MabnaRCEdit", .kind = Kind::Edit, .page = u"TabSheet11", .box = u"GroupBox3", .text = u"کد پاسخ پوز", .limit = 4, .at = {16, 132, 256, 21}},
    {.name = u"MabnaCREdit", .kind = Kind::Edit, .page = u"TabSheet11", .box = u"GroupBox3", .text = u"کد پاسخ مرکز", .limit = 4, .at = {16, 178, 256, 21}},
    {.name = u"MabnaRTNOEdit", .kind = Kind::Edit, .page = u"TabSheet11", .box = u"GroupBox3", .text = u"شماره ترمينال", .limit = 11, .at = {16, 224, 256, 21}},
    {.name = u"MabnaR_AmountEdit", .kind = Kind::Edit, .page = u"TabSheet11", .box = u"GroupBox3", .text = u"مبلغ خريد", .limit = 11, .at = {16, 270, 256, 21}},
    {.name = u"MabnaTNOEdit", .kind = Kind::Edit, .page = u"TabSheet11", .box = u"GroupBox3", .text = u"شماره تراکنش", .limit = 11, .at = {16, 316, 256, 21}},
    {.name = u"MabnaCardEdit", .kind = Kind::Edit, .page = u"TabSheet11", .box = u"GroupBox3", .text = u"شماره کارت", .limit = 11, .at = {288, 40, 256, 21}},
    {.name = u"MabnaTimEdit", .kind = Kind::Edit, .page = u"TabSheet11", .box = u"GroupBox3", .text = u"زمان", .limit = 11, .at = {288, 86, 256, 21}},
    {.name = u"MabnaDateEdit", .kind = Kind::Edit, .page = u"TabSheet11", .box = u"GroupBox3", .text = u"تاريخ", .limit = 4, .at = {288, 132, 256, 21}},
    {.name = u"MabnaRRNEdit", .kind = Kind::Edit, .page = u"TabSheet11", .box = u"GroupBox3", .text = u"شماره ارجاع", .limit = 11, .at = {288, 178, 256, 21}},
    {.name = u"MabnaACEdit", .kind = Kind::Edit, .page = u"TabSheet11", .box = u"GroupBox3", .text = u"کد تاييد", .limit = 4, .at = {288, 224, 256, 21}},
    {.name = u"MabnaPosSEdit", .kind = Kind::Edit, .page = u"TabSheet11", .box = u"GroupBox3", .text = u"شماره سريال پوز", .limit = 11, .at = {288, 270, 256, 21}},
    {.name = u"MabnaSendButton", .kind = Kind::Button, .page = u"TabSheet11", .text = u"Transaction", .at = {8, 368, 120, 25}},
    {.name = u"MabnaTRResButton", .kind = Kind::Button, .page = u"TabSheet11", .text = u"Transaction Result", .at = {136, 368, 120, 25}},
    {.name = u"CancelSendButton", .kind = Kind::Button, .page = u"TabSheet11", .text = u"Cancel Wait", .at = {264, 368, 120, 25}},
};

// Mabna_Card: (DeviceNO, Trans_Type, Terminal_NO, Amount, Trans_NO, Text, PortNO, Res); the
// type is the list's item (0 purchase, 1 balance inquiry), -1 for a typed text that is none.
constexpr PurchaseRow kPurchases[] = {
    {.button = u"MabnaSendButton",
     .inputs = {{u"MabnaTNEdit", Read::Number, 2}, {u"MabnaAmountEdit", Read::Number, 3},
                {u"mabatracenoedit", Read::Number, 4}, {u"MabnaRichEdit", Read::Text, 5},
                {u"MabnaP_NOComboBox", Read::IndexPlusOne, 6}, {u"MabnaComboBox", Read::Index, 1},
                {u"DeviceNumberEdit1", Read::Number, 0}},
     .call = QZ_CALL(Mabna_Card), .onTrue = u"MabnaTRResButton", .cancel = u"CancelSendButton"},
};

// Thirteen slots, 0 through 12, fill the GroupBox3 edits in list order: seven down the left column
// at x 16, then six down the right at x 288. MabnaTRResButton is both this row's button and the
// purchase row's onTrue, so a true return from Mabna_Card leads to R_Mabna_Card. R_Mabna_Card is
// the only result call in this file, and the next free slot is 13.
constexpr ResultRow kResults[] = {
    {.button = u"MabnaTRResButton", .call = QZ_CALL(R_Mabna_Card),
     .fields = {{u"MabnaBankEdit", 0}, {u"MabnaTTEdit", 1}, {u"MabnaRCEdit", 2}, {u"MabnaCREdit", 3},
                {u"MabnaRTNOEdit", 4}, {u"MabnaR_AmountEdit", 5}, {u"MabnaTNOEdit", 6}, {u"MabnaCardEdit", 7},
                {u"MabnaTimEdit", 8}, {u"MabnaDateEdit", 9}, {u"MabnaRRNEdit", 10}, {u"MabnaACEdit", 11},
                {u"MabnaPosSEdit", 12}}},
};

// CancelSendButton is named as the purchase row's cancel and bound here to Mabna_Cancel. No form
// value is read for this call.
constexpr CallRow kCalls[] = {
    {.button = u"CancelSendButton", .call = QZ_CALL(Mabna_Cancel)},
};

}  // namespace

// kMabna is the only outside name for this tab's tables. Its four arrays come in the same fixed
// order as every other tab's, so a swapped argument would hand the wrong table to each slot.
const Tables kMabna = {kComponents, kPurchases, kResults, kCalls};

}  // namespace qz::orvalin::tabs
