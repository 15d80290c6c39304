// Tab 9, "سايان کارت" (TabSheet9): Sayan Card.
#include "sample/host/tabs/tabs.h"

namespace qz::orvalin::tabs {

namespace {

using ui::Kind;

constexpr ui::ComponentRow kComponents[] = {
    {.name = u"GroupBox17",
     .kind = Kind::GroupBox,
     .page = u"TabSheet9",
     .text = u"خريد کالا",
     .at = {8, 8, 280, 195}},
    {.name = u"Label3",
     .kind = Kind::Label,
     .page = u"TabSheet9",
     .box = u"GroupBox17",
     .text = u"Port NO",
     .at = {16, 24, 0, 0}},
    {.name = u"SayanPortNOComboBox",
     .kind = Kind::ComboBox,
     .page = u"TabSheet9",
     .box = u"GroupBox17",
     .value = u"1",
     .items = kPorts,
     .at = {16, 40, 248, 21}},
    {.name = u"mablageditsayan",
     .kind = Kind::Edit,
     .page = u"TabSheet9",
     .box = u"GroupBox17",
     .text = u"Amount",
     .value = u"1000",
     .limit = 12,
     .at = {16, 86, 248, 21}},
    {.name = u"SayanBuyButton",
     .kind = Kind::Button,
     .page = u"TabSheet9",
     .box = u"GroupBox17",
     .text = u"Buy Transaction",
     .at = {16, 124, 120, 25}},
    {.name = u"SayanResultButton",
     .kind = Kind::Button,
     .page = u"TabSheet9",
     .box = u"GroupBox17",
     .text = u"Transaction Result",
     .at = {144, 124, 120, 25}},
    {.name = u"CancelTransactionButton",
     .kind = Kind::Button,
     .page = u"TabSheet9",
     .box = u"GroupBox17",
     .text = u"Cancel Wait",
     .at = {16, 158, 120, 25}},
    {.name = u"GroupBox14",
     .kind = Kind::GroupBox,
     .page = u"TabSheet9",
     .text = u"پاسخ",
     .at = {296, 8, 561, 120}},
    {.name = u"S_ResCodeEdit",
     .kind = Kind::Edit,
     .page = u"TabSheet9",
     .box = u"GroupBox14",
     .text = u"Response Code ",
     .at = {16, 40, 256, 21}},
    {.name = u"ReferenceNumEditsayan",
     .kind = Kind::Edit,
     .page = u"TabSheet9",
     .box = u"GroupBox14",
     .text = u"Retrieval Reference Number",
     .at = {16, 86, 256, 21}},
    {.name = u"TraceNumbereditsayan",
     .kind = Kind::Edit,
     .page = u"TabSheet9",
     .box = u"GroupBox14",
     .text = u"Trace Number",
     .at = {288, 40, 256, 21}},
    {.name = u"DateandtimeEditsayan",
     .kind = Kind::Edit,
     .page = u"TabSheet9",
     .box = u"GroupBox14",
     .text = u"Date and time",
     .at = {288, 86, 256, 21}},
};

// Sayan_Buy: (DeviceNO, Amount, PortNO, Res). On True the result is fetched and shown
// before the button comes back on, as the result button shows it.
constexpr PurchaseRow kPurchases[] = {
    {.button = u"SayanBuyButton",
     .inputs = {{u"SayanPortNOComboBox", Read::IndexPlusOne, 2},
                {u"mablageditsayan", Read::Number, 1},
                {u"DeviceNumberEdit1", Read::Number, 0}},
     .call = QZ_CALL(Sayan_Buy),
     .onTrue = u"SayanResultButton",
     .cancel = u"CancelTransactionButton"},
};

constexpr ResultRow kResults[] = {
    {.button = u"SayanResultButton",
     .call = QZ_CALL(R_SayanCard_Buy),
     .fields = {{u"S_ResCodeEdit", 0},
                {u"ReferenceNumEditsayan", 1},
                {u"TraceNumbereditsayan", 2},
                {u"DateandtimeEditsayan", 3}}},
};

constexpr CallRow kCalls[] = {
    {.button = u"CancelTransactionButton", .call = QZ_CALL(Sayan_Cancel)},
};

}  // namespace

const Tables kSayan = {kComponents, kPurchases, kResults, kCalls};

}  // namespace qz::orvalin::tabs
