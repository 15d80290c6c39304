// Tab 11, "ناواکو" (TabSheet13): NavaCo.
#include "sample/host/tabs/tabs.h"

namespace qz::orvalin::tabs {

namespace {

using ui::Kind;

// These are the controls for TabSheet13. NavaCo reads every input as text, including
// NavacoAmountEdit, and unlike the other tabs' purchase rows it reads no DeviceNumberEdit1. The
// amount goes to position 0, NavacoMerchantEdit to 1, NavacoBuyerEdit to 2 and the port combo's
// index plus one to 3, leaving 4 for Res. NavacoAmountEdit's limit of 11 is the only bound on the
// amount typed. NavacoResEdit has no .text caption; Label24, placed at x 504 just past that edit's
// 16 + 480 = 496 span, serves as its caption. The result row fills ten edits from slots 0 to 9 and
// also copies its text into NavacoResEdit.
constexpr ui::ComponentRow kComponents[] = {
    {.name = u"GroupBox32", .kind = Kind::GroupBox, .page = u"TabSheet13", .text = u"ارسال تراکنش خريد", .at = {8, 8, 280, 211}},
    {.name = u"Label25", .kind = Kind::Label, .page = u"TabSheet13", .box = u"GroupBox32", .text = u"شماره پورت", .at = {16, 24, 248, 13}},
    {.name = u"NavacoP_NOComboBox", .kind = Kind::ComboBox, .page = u"TabSheet13", .box = u"GroupBox32", .value = u"1", .items = kPorts, .at = {16, 40, 248, 21}},
    {.name = u"NavacoAmountEdit", .kind = Kind::Edit, .page = u"TabSheet13", .box = u"GroupBox32", .text = u"مبلغ خريد", .value = u"1000", .limit = 11, .at = {16, 86, 248, 21}},
    {.name = u"NavacoMerchantEdit", .kind = Kind::Edit, .page = u"TabSheet13", .box = u"GroupBox32", .text = u"متن مورد نظر براي مشتري", .value = u"test", .limit = 14, .at = {16, 132, 248, 21}},
    {.name = u"NavacoBuyerEdit", .kind = Kind::Edit, .page = u"TabSheet13", .box = u"GroupBox32", .text = u"متن مورد نظر براي خريدار", .value = u"test2", .limit = 14, .at = {16, 178, 248, 21}},
    {.name = u"GroupBox31", .kind = Kind::GroupBox, .page = u"TabSheet13", .text = u"پاسخ", .at = {296, 8, 561, 303}},
    {.name = u"NavacoR_Trans_Code_Edit", .kind = Kind::Edit, .page = u"TabSheet13", .box = u"GroupBox31", .text = u"کد پاسخ ", .limit = 4, .at = {16, 40, 256, 21}},
    {.name = u"NavacoR_STAN_Edit", .kind = Kind::Edit, .page = u"TabSheet13", .box = u"GroupBox31", .text = u"شماره پيگيري", .limit = 11, .at = {16, 86, 256, 21}},
    {.name = u"NavacoR_RRN_Edit", .kind = Kind::Edit, .page = u"TabSheet13", .box = u"GroupBox31", .text = u"شماره ارجاع", .limit = 11, .at = {16, 132, 256, 21}},
    {.name = u"NavacoR_Terminal_Edit", .kind = Kind::Edit, .page = u"TabSheet13", .box = u"GroupBox31", .text = u"شماره پايانه", .limit = 11, .at = {16, 178, 256, 21}},
    {.name = u"NavacoR_Merchant_Edit", .kind = Kind::Edit, .page = u"TabSheet13", .box = u"GroupBox31", .text = u"شماره پذيرنده", .limit = 11, .at = {16, 224, 256, 21}},
    {.name = u"NavacoR_PAN_Edit", .kind = Kind::Edit, .page = u"TabSheet13", .box = u"GroupBox31", .text = u"شماره کارت", .limit = 11, .at = {288, 40, 256, 21}},
    {.name = u"NavacoR_Amount_Edit", .kind = Kind::Edit, .page = u"TabSheet13", .box = u"GroupBox31", .text = u"مبلغ خريد", .limit = 11, .at = {288, 86, 256, 21}},
    {.name = u"NavacoR_Dat_Edit", .kind = Kind::Edit, .page = u"TabSheet13", .box = u"GroupBox31", .text = u"تاريخ", .limit = 4, .at = {288, 132, 256, 21}},
    {.name = u"NavacoR_Tim_Edit", .kind = Kind::Edit, .page = u"TabSheet13", .box = u"GroupBox31", .text = u"زمان", .limit = 11, .at = {288, 178, 256, 21}},
    {.name = u"NavacoR_transactionStatus_Edit", .kind = Kind::Edit, .page = u"TabSheet13", .box = u"GroupBox31", .text = u"نتيجه تراکنش خريد", .limit = 11, .at = {288, 224, 256, 21}},
    {.name = u"NavacoResEdit", .kind = Kind::Edit, .page = u"TabSheet13", .box = u"GroupBox31", .at = {16, 270, 480, 21}},
    {.name = u"Label24", .kind = Kind::Label, .page = u"TabSheet13", .box = u"GroupBox31", .text = u"نتيجه", .at = {504, 274, 0, 0}},
    {.name = u"NavacoTransButton", .kind = Kind::Button, .page = u"TabSheet13", .text = u"Transaction", .at = {8, 323, 120, 25}},
    {.name = u"NavacoTransResButton", .kind = Kind::Button, .page = u"TabSheet13", .text = u"Transaction Result", .at = {136, 323, 120, 25}},
    {.name = u"CancelWaitButton", .kind = Kind::Button, .page = u"TabSheet13", .text = u"Cancel Wait", .at = {264, 323, 120, 25}},
};

// NavaCo: (N_Amount, N_Merchant_Text, N_Customer_Text, PortNO, Res); no device number, every
// input a text.
constexpr PurchaseRow kPurchases[] = {
    {.button = u"NavacoTransButton",
     .inputs = {{u"NavacoBuyerEdit", Read::Text, 2}, {u"NavacoP_NOComboBox", Read::IndexPlusOne, 3},
                {u"NavacoMerchantEdit", Read::Text, 1}, {u"NavacoAmountEdit", Read::Text, 0}},
     .call = QZ_CALL(NavaCo), .onTrue = u"NavacoTransResButton", .cancel = u"CancelWaitButton"},
};

// The result text goes into NavacoResEdit as well.
constexpr ResultRow kResults[] = {
    {.button = u"NavacoTransResButton", .call = QZ_CALL(R_NavaCo),
     .fields = {{u"NavacoR_Trans_Code_Edit", 0}, {u"NavacoR_STAN_Edit", 1}, {u"NavacoR_RRN_Edit", 2},
                {u"NavacoR_Terminal_Edit", 3}, {u"NavacoR_Merchant_Edit", 4}, {u"NavacoR_PAN_Edit", 5},
                {u"NavacoR_Amount_Edit", 6}, {u"NavacoR_Dat_Edit", 7}, {u"NavacoR_Tim_Edit", 8},
                {u"NavacoR_transactionStatus_Edit", 9}},
     .alsoTo = u"NavacoResEdit"},
};

// CancelWaitButton is the purchase row's cancel and calls Navaco_Cancel. That name differs in case
// from NavaCo and R_NavaCo, and C++ names are case-sensitive, so each must be spelled exactly as
// written.
constexpr CallRow kCalls[] = {
    {.button = u"CancelWaitButton", .call = QZ_CALL(Navaco_Cancel)},
};

}  // namespace

// The arrays above are in an anonymous namespace, so kNavaco is the only way other code reaches
// them. It packs components, purchases, results and calls in the same order as every other tab,
// and it holds one row in each of the last three arrays.
const Tables kNavaco = {kComponents, kPurchases, kResults, kCalls};

}  // namespace qz::orvalin::tabs
