// Tab 4, "پارسيان" (TabSheet4): Parsian.
#include "sample/host/tabs/tabs.h"

namespace qz::orvalin::tabs {

namespace {

using ui::Kind;

// These are the controls for TabSheet4. All four action buttons sit inside GroupBox21, in one row
// at y 354. The two purchase rows read the same thirteen edits and combo into positions 1 to 13 of
// Parsian_Buy and Parsian_Buy2, with DeviceNumberEdit1 at 0 and Res at 14 left unread. The rows
// differ in one read: ParsianFactorEdit goes in as a number for ParsianBuyButton and as text for
// Button2, and its default "2000" can be read either way. Only Button2's row names
// ParsianBuyButton in .disables.
constexpr ui::ComponentRow kComponents[] = {
    {.name = u"GroupBox21", .kind = Kind::GroupBox, .page = u"TabSheet4", .text = u"خريد", .at = {8, 8, 560, 391}},
    {.name = u"ParsianPreCodeEdit", .kind = Kind::Edit, .page = u"TabSheet4", .box = u"GroupBox21", .text = u"PreCode ", .value = u"000000", .at = {16, 40, 248, 21}},
    {.name = u"ParsianAmountEdit", .kind = Kind::Edit, .page = u"TabSheet4", .box = u"GroupBox21", .text = u"Amount ", .value = u"1000", .at = {16, 86, 248, 21}},
    {.name = u"ParsianCurrencyEdit", .kind = Kind::Edit, .page = u"TabSheet4", .box = u"GroupBox21", .text = u"Currency ", .value = u"364", .at = {16, 132, 248, 21}},
    {.name = u"ParsianCardHR", .kind = Kind::Edit, .page = u"TabSheet4", .box = u"GroupBox21", .text = u"Card Holder Reciept ", .value = u"aaaa", .at = {16, 178, 248, 21}},
    {.name = u"ParsianMerchantReceiptEdit", .kind = Kind::Edit, .page = u"TabSheet4", .box = u"GroupBox21", .text = u"Merchant Receipt ", .value = u"bbbb", .at = {16, 224, 248, 21}},
    {.name = u"ParsianCardHT", .kind = Kind::Edit, .page = u"TabSheet4", .box = u"GroupBox21", .text = u"Card Holder Title ", .value = u"cccc", .at = {16, 270, 248, 21}},
    {.name = u"ParsianMT", .kind = Kind::Edit, .page = u"TabSheet4", .box = u"GroupBox21", .text = u"Merchant Title", .value = u"dddd", .at = {16, 316, 248, 21}},
    {.name = u"ParsianServiceEdit", .kind = Kind::Edit, .page = u"TabSheet4", .box = u"GroupBox21", .text = u"Service ", .at = {296, 40, 248, 21}},
    {.name = u"ParsianSG", .kind = Kind::Edit, .page = u"TabSheet4", .box = u"GroupBox21", .text = u"Service Group ", .at = {296, 86, 248, 21}},
    {.name = u"ParsianDateEdit", .kind = Kind::Edit, .page = u"TabSheet4", .box = u"GroupBox21", .text = u"Date", .value = u"kastrelon", .at = {296, 132, 248, 21}},
    {.name = u"ParsianFactorEdit", .kind = Kind::Edit, .page = u"TabSheet4", .box = u"GroupBox21", .text = u"Invoice NO", .value = u"2000", .at = {296, 178, 248, 21}},
    {.name = u"ParsianCustomerEdit", .kind = Kind::Edit, .page = u"TabSheet4", .box = u"GroupBox21", .text = u"Customer", .value = u"3000", .at = {296, 224, 248, 21}},
    {.name = u"Label5", .kind = Kind::Label, .page = u"TabSheet4", .box = u"GroupBox21", .text = u"Port NO", .at = {296, 254, 0, 0}},
    {.name = u"ParsianComboBox", .kind = Kind::ComboBox, .page = u"TabSheet4", .box = u"GroupBox21", .value = u"1", .items = kPorts, .at = {296, 270, 248, 21}},
    {.name = u"ParsianBuyButton", .kind = Kind::Button, .page = u"TabSheet4", .box = u"GroupBox21", .text = u"Buy Transaction", .at = {16, 354, 120, 25}},
    {.name = u"Button2", .kind = Kind::Button, .page = u"TabSheet4", .box = u"GroupBox21", .text = u"Buy Transaction2", .at = {152, 354, 120, 25}},
    {.name = u"ParsianTrButton", .kind = Kind::Button, .page = u"TabSheet4", .box = u"GroupBox21", .text = u"Transaction Result", .at = {288, 354, 120, 25}},
    {.name = u"ParsianCancelButton", .kind = Kind::Button, .page = u"TabSheet4", .box = u"GroupBox21", .text = u"Cancel Wait", .at = {424, 354, 120, 25}},
    {.name = u"GroupBox22", .kind = Kind::GroupBox, .page = u"TabSheet4", .text = u"پاسخ", .at = {576, 8, 280, 396}},
    {.name = u"ParsianTREdit", .kind = Kind::Edit, .page = u"TabSheet4", .box = u"GroupBox22", .text = u"Transaction S/N ", .at = {16, 40, 248, 21}},
    {.name = u"P_TraceNumberEdit", .kind = Kind::Edit, .page = u"TabSheet4", .box = u"GroupBox22", .text = u"Trace Number", .at = {16, 86, 248, 21}},
    {.name = u"ParsianAFEdit", .kind = Kind::Edit, .page = u"TabSheet4", .box = u"GroupBox22", .text = u"Affected Amount ", .at = {16, 132, 248, 21}},
    {.name = u"ParsianAMEdit", .kind = Kind::Edit, .page = u"TabSheet4", .box = u"GroupBox22", .text = u"Amount ", .at = {16, 178, 248, 21}},
    {.name = u"ParsianRNEdit", .kind = Kind::Edit, .page = u"TabSheet4", .box = u"GroupBox22", .text = u"Retrieval Reference Number", .at = {16, 224, 248, 21}},
    {.name = u"ParsianPNEdit", .kind = Kind::Edit, .page = u"TabSheet4", .box = u"GroupBox22", .text = u"Card Number", .at = {16, 270, 248, 21}},
    {.name = u"ParsianTerEdit", .kind = Kind::Edit, .page = u"TabSheet4", .box = u"GroupBox22", .text = u"Terminal ID", .at = {16, 316, 248, 21}},
    {.name = u"ParsianREEdit", .kind = Kind::Edit, .page = u"TabSheet4", .box = u"GroupBox22", .text = u"Response Code ", .at = {16, 362, 248, 21}},
};

// Parsian_Buy and Parsian_Buy2: (DeviceNO, PreCode, Amount, Currency, CardHolderReciept,
// MerchantReceipt, CardHolderTitle, MerchantTitle, Service, ServiceGroup, Date, FactorNO,
// Customer, PortNO, Res); the second takes FactorNO as text. Both turn ParsianBuyButton off
// while they run.
constexpr PurchaseRow kPurchases[] = {
    {.button = u"ParsianBuyButton",
     .inputs = {{u"ParsianAmountEdit", Read::Number, 2}, {u"ParsianCurrencyEdit", Read::Text, 3},
                {u"ParsianCardHR", Read::Text, 4}, {u"ParsianMerchantReceiptEdit", Read::Text, 5},
                {u"ParsianCardHT", Read::Text, 6}, {u"ParsianMT", Read::Text, 7},
                {u"ParsianServiceEdit", Read::Text, 8}, {u"ParsianSG", Read::Text, 9},
                {u"ParsianDateEdit", Read::Text, 10}, {u"ParsianFactorEdit", Read::Number, 11},
                {u"ParsianCustomerEdit", Read::Text, 12}, {u"ParsianComboBox", Read::IndexPlusOne, 13},
                {u"ParsianPreCodeEdit", Read::Text, 1}, {u"DeviceNumberEdit1", Read::Number, 0}},
     .call = QZ_CALL(Parsian_Buy), .onTrue = u"ParsianTrButton", .cancel = u"ParsianCancelButton"},
    {.button = u"Button2", .disables = u"ParsianBuyButton",
     .inputs = {{u"ParsianAmountEdit", Read::Number, 2}, {u"ParsianCurrencyEdit", Read::Text, 3},
                {u"ParsianCardHR", Read::Text, 4}, {u"ParsianMerchantReceiptEdit", Read::Text, 5},
                {u"ParsianCardHT", Read::Text, 6}, {u"ParsianMT", Read::Text, 7},
                {u"ParsianServiceEdit", Read::Text, 8}, {u"ParsianSG", Read::Text, 9},
                {u"ParsianDateEdit", Read::Text, 10}, {u"ParsianFactorEdit", Read::Text, 11},
                {u"ParsianCustomerEdit", Read::Text, 12}, {u"ParsianComboBox", Read::IndexPlusOne, 13},
                {u"ParsianPreCodeEdit", Read::Text, 1}, {u"DeviceNumberEdit1", Read::Number, 0}},
     .call = QZ_CALL(Parsian_Buy2), .onTrue = u"ParsianTrButton", .cancel = u"ParsianCancelButton"},
};

// One result row serves both purchase buttons, since each purchase row names ParsianTrButton as
// its onTrue. The row calls R_Parsian_Buy2 and fills the eight GroupBox22 edits from slots 0 to 7,
// top to bottom. ParsianAMEdit is an output edit, separate from the ParsianAmountEdit input. No
// GroupBox21 request field is among the targets, so reading a result leaves the entered values as
// they were. The next free slot number is 8.
constexpr ResultRow kResults[] = {
    {.button = u"ParsianTrButton", .call = QZ_CALL(R_Parsian_Buy2),
     .fields = {{u"ParsianTREdit", 0}, {u"P_TraceNumberEdit", 1}, {u"ParsianAFEdit", 2}, {u"ParsianAMEdit", 3},
                {u"ParsianRNEdit", 4}, {u"ParsianPNEdit", 5}, {u"ParsianTerEdit", 6}, {u"ParsianREEdit", 7}}},
};

// ParsianCancelButton is the cancel of both purchase rows. This single Parsian_Cancel binding
// therefore covers a wait started from either ParsianBuyButton or Button2.
constexpr CallRow kCalls[] = {
    {.button = u"ParsianCancelButton", .call = QZ_CALL(Parsian_Cancel)},
};

}  // namespace

// kParsian packs the four arrays in the same order as every other tab's Tables. kPurchases is the
// only one here with two rows.
const Tables kParsian = {kComponents, kPurchases, kResults, kCalls};

}  // namespace qz::orvalin::tabs
