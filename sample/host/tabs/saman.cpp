// Tab 2, "سامان کيش" (TabSheet2): Saman Kish.
#include "sample/host/tabs/tabs.h"

namespace qz::orvalin::tabs {

namespace {

using ui::Kind;

constexpr ui::ComponentRow kComponents[] = {
    {.name = u"GroupBox4", .kind = Kind::GroupBox, .page = u"TabSheet2", .text = u"خريد", .at = {8, 8, 280, 333}},
    {.name = u"AmountEdit", .kind = Kind::Edit, .page = u"TabSheet2", .box = u"GroupBox4", .text = u"Total Fee ", .value = u"1000", .at = {16, 40, 248, 21}},
    {.name = u"DateEdit", .kind = Kind::Edit, .page = u"TabSheet2", .box = u"GroupBox4", .text = u"Date:", .value = u"93-04-10", .at = {16, 86, 248, 21}},
    {.name = u"FactorEdit", .kind = Kind::Edit, .page = u"TabSheet2", .box = u"GroupBox4", .text = u"Invoice NO", .value = u"100", .at = {16, 132, 248, 21}},
    {.name = u"CustomerEdit", .kind = Kind::Edit, .page = u"TabSheet2", .box = u"GroupBox4", .text = u"Customer", .value = u"سامان", .at = {16, 178, 248, 21}},
    {.name = u"Label2", .kind = Kind::Label, .page = u"TabSheet2", .box = u"GroupBox4", .text = u"Port NO", .at = {16, 208, 0, 0}},
    {.name = u"SamanPortNOComboBox", .kind = Kind::ComboBox, .page = u"TabSheet2", .box = u"GroupBox4", .value = u"1", .items = kPorts, .at = {16, 224, 248, 21}},
    {.name = u"Saman", .kind = Kind::Button, .page = u"TabSheet2", .box = u"GroupBox4", .text = u"Buy Transaction", .at = {16, 262, 120, 25}},
    {.name = u"SamanTRButton", .kind = Kind::Button, .page = u"TabSheet2", .box = u"GroupBox4", .text = u"Transaction Result", .at = {144, 262, 120, 25}},
    {.name = u"SamanCancelButton", .kind = Kind::Button, .page = u"TabSheet2", .box = u"GroupBox4", .text = u"Cancel Wait", .at = {16, 296, 120, 25}},
    {.name = u"GroupBox7", .kind = Kind::GroupBox, .page = u"TabSheet2", .text = u"پاسخ", .at = {296, 8, 561, 258}},
    {.name = u"SNEdit", .kind = Kind::Edit, .page = u"TabSheet2", .box = u"GroupBox7", .text = u"Transaction S/N ", .at = {16, 40, 256, 21}},
    {.name = u"AffectedAmountEdit", .kind = Kind::Edit, .page = u"TabSheet2", .box = u"GroupBox7", .text = u"Affected Amount ", .at = {16, 86, 256, 21}},
    {.name = u"AmountEditRes", .kind = Kind::Edit, .page = u"TabSheet2", .box = u"GroupBox7", .text = u"Amount ", .at = {16, 132, 256, 21}},
    {.name = u"TraceNumberEdit", .kind = Kind::Edit, .page = u"TabSheet2", .box = u"GroupBox7", .text = u"Trace Number", .at = {16, 178, 256, 21}},
    {.name = u"RRNEdit", .kind = Kind::Edit, .page = u"TabSheet2", .box = u"GroupBox7", .text = u"Retrieval Reference Number", .at = {16, 224, 256, 21}},
    {.name = u"CardNumberEdit", .kind = Kind::Edit, .page = u"TabSheet2", .box = u"GroupBox7", .text = u"Card Number", .at = {288, 40, 256, 21}},
    {.name = u"TerminalIDEdit", .kind = Kind::Edit, .page = u"TabSheet2", .box = u"GroupBox7", .text = u"Terminal ID", .at = {288, 86, 256, 21}},
    {.name = u"ResponseCodeEdit", .kind = Kind::Edit, .page = u"TabSheet2", .box = u"GroupBox7", .text = u"Response Code ", .at = {288, 132, 256, 21}},
    {.name = u"DateandtimeEdit", .kind = Kind::Edit, .page = u"TabSheet2", .box = u"GroupBox7", .text = u"Date and time", .at = {288, 178, 256, 21}},
    {.name = u"BatchNumberEdit", .kind = Kind::Edit, .page = u"TabSheet2", .box = u"GroupBox7", .text = u"Batch Number", .at = {288, 224, 256, 21}},
};

// SamanKish_Buy2: (DeviceNO, Amount, Date, Factor_NO, Customer, PortNO, Res); all four
// inputs go as texts.
constexpr PurchaseRow kPurchases[] = {
    {.button = u"Saman",
     .inputs = {{u"DateEdit", Read::Text, 2}, {u"FactorEdit", Read::Text, 3}, {u"CustomerEdit", Read::Text, 4},
                {u"SamanPortNOComboBox", Read::IndexPlusOne, 5}, {u"AmountEdit", Read::Text, 1},
                {u"DeviceNumberEdit1", Read::Number, 0}},
     .call = QZ_CALL(SamanKish_Buy2), .onTrue = u"SamanTRButton", .cancel = u"SamanCancelButton"},
};

// The eleventh in-out text, SN, is fetched and not shown.
constexpr ResultRow kResults[] = {
    {.button = u"SamanTRButton", .call = QZ_CALL(R_Samankish_Buy),
     .fields = {{u"SNEdit", 0}, {u"AffectedAmountEdit", 1}, {u"AmountEditRes", 2}, {u"TraceNumberEdit", 3},
                {u"RRNEdit", 4}, {u"CardNumberEdit", 5}, {u"TerminalIDEdit", 6}, {u"ResponseCodeEdit", 7},
                {u"DateandtimeEdit", 8}, {u"BatchNumberEdit", 9}}},
};

constexpr CallRow kCalls[] = {
    {.button = u"SamanCancelButton", .call = QZ_CALL(Saman_Cancel)},
};

}  // namespace

const Tables kSaman = {kComponents, kPurchases, kResults, kCalls};

}  // namespace qz::orvalin::tabs
