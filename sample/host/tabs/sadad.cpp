// Tab 1, "داده ورزي سداد" (TabSheet1): Sadad.
#include "sample/host/tabs/tabs.h"

namespace qz::orvalin::tabs {

namespace {

using ui::Kind;

constexpr ui::ComponentRow kComponents[] = {
    // Above the boxes: the terminal model.
    {.name = u"Label26", .kind = Kind::Label, .page = u"TabSheet1", .text = u"Port NO", .at = {16, 16, 0, 0}},
    {.name = u"Sadad_ComboBox", .kind = Kind::ComboBox, .page = u"TabSheet1", .value = u"BluBird", .items = u"BluBird\nMagic\nBitel", .at = {64, 12, 96, 21}},
    {.name = u"SelectPOSModelButton", .kind = Kind::Button, .page = u"TabSheet1", .text = u"Select POS Model", .at = {168, 10, 120, 25}},

    // Purchase box.
    {.name = u"GroupBox15", .kind = Kind::GroupBox, .page = u"TabSheet1", .text = u"خريد کالا", .at = {8, 48, 280, 290}},
    {.name = u"SadadAmountEdit", .kind = Kind::Edit, .page = u"TabSheet1", .box = u"GroupBox15", .text = u"Payment Amount", .value = u"1000", .limit = 13, .at = {16, 40, 248, 21}},
    {.name = u"SadadINEdit", .kind = Kind::Edit, .page = u"TabSheet1", .box = u"GroupBox15", .text = u"Invoice Number", .value = u"15", .limit = 10, .at = {16, 86, 248, 21}},
    {.name = u"MessageIDEdit", .kind = Kind::Edit, .page = u"TabSheet1", .box = u"GroupBox15", .text = u"Message ID", .value = u"100", .at = {16, 132, 248, 21}},
    {.name = u"Label1", .kind = Kind::Label, .page = u"TabSheet1", .box = u"GroupBox15", .text = u"Port NO", .at = {16, 162, 0, 0}},
    {.name = u"PortNOComboBox", .kind = Kind::ComboBox, .page = u"TabSheet1", .box = u"GroupBox15", .value = u"1", .items = kPorts, .at = {16, 178, 248, 21}},
    {.name = u"SadadButton", .kind = Kind::Button, .page = u"TabSheet1", .box = u"GroupBox15", .text = u"Buy Transaction", .at = {16, 216, 120, 25}},
    {.name = u"Button1", .kind = Kind::Button, .page = u"TabSheet1", .box = u"GroupBox15", .text = u"Buy Transaction 2", .at = {144, 216, 120, 25}},
    {.name = u"SadadTRButton", .kind = Kind::Button, .page = u"TabSheet1", .box = u"GroupBox15", .text = u"Transaction Result", .at = {16, 250, 120, 25}},
    {.name = u"SadadCancelButton", .kind = Kind::Button, .page = u"TabSheet1", .box = u"GroupBox15", .text = u"Cancel Wait", .at = {144, 250, 120, 25}},

    // Answer box.
    {.name = u"GroupBox16", .kind = Kind::GroupBox, .page = u"TabSheet1", .text = u"پاسخ", .at = {296, 8, 561, 300}},
    {.name = u"SadadResponseEdit", .kind = Kind::Edit, .page = u"TabSheet1", .box = u"GroupBox16", .text = u"Response Code ", .at = {16, 36, 256, 21}},
    {.name = u"SadadP_AmountEdit", .kind = Kind::Edit, .page = u"TabSheet1", .box = u"GroupBox16", .text = u"Payment Amount", .limit = 12, .at = {16, 82, 256, 21}},
    {.name = u"SadadCardNOEdit", .kind = Kind::Edit, .page = u"TabSheet1", .box = u"GroupBox16", .text = u"Card Number", .at = {16, 128, 256, 21}},
    {.name = u"SadadProcessingCodeEdit", .kind = Kind::Edit, .page = u"TabSheet1", .box = u"GroupBox16", .text = u"Processing Code", .at = {16, 174, 256, 21}},
    {.name = u"SadadTransactionNoEdit", .kind = Kind::Edit, .page = u"TabSheet1", .box = u"GroupBox16", .text = u"Transaction No", .at = {16, 220, 256, 21}},
    {.name = u"SadadRRNEdit", .kind = Kind::Edit, .page = u"TabSheet1", .box = u"GroupBox16", .text = u"Retrieval Reference Number", .at = {16, 266, 256, 21}},
    {.name = u"SadadApprovalCodeEdit", .kind = Kind::Edit, .page = u"TabSheet1", .box = u"GroupBox16", .text = u"Approval Code", .at = {288, 36, 256, 21}},
    {.name = u"SadadTransactionDateEdit", .kind = Kind::Edit, .page = u"TabSheet1", .box = u"GroupBox16", .text = u"Transaction Date", .at = {288, 82, 256, 21}},
    {.name = u"SadadTransactionTimEdit", .kind = Kind::Edit, .page = u"TabSheet1", .box = u"GroupBox16", .text = u"Transaction Time", .at = {288, 128, 256, 21}},
    {.name = u"SadadMerchantIDEdit", .kind = Kind::Edit, .page = u"TabSheet1", .box = u"GroupBox16", .text = u"Merchant ID", .at = {288, 174, 256, 21}},
    {.name = u"SadadTerminalIDEdit", .kind = Kind::Edit, .page = u"TabSheet1", .box = u"GroupBox16", .text = u"Terminal ID", .at = {288, 220, 256, 21}},
};

// Sadad_Buy and Sadad_Buy2: (DeviceNO, Amount, FactorNO, MessageID, PortNO, Res).
constexpr PurchaseRow kPurchases[] = {
    {.button = u"SadadButton",
     .inputs = {{u"SadadINEdit", Read::Number, 2}, {u"MessageIDEdit", Read::Number, 3},
                {u"PortNOComboBox", Read::IndexPlusOne, 4}, {u"SadadAmountEdit", Read::Number, 1},
                {u"DeviceNumberEdit1", Read::Number, 0}},
     .call = QZ_CALL(Sadad_Buy), .onTrue = u"SadadTRButton", .cancel = u"SadadCancelButton"},
    {.button = u"Button1",
     .inputs = {{u"SadadINEdit", Read::Text, 2}, {u"MessageIDEdit", Read::Text, 3},
                {u"PortNOComboBox", Read::IndexPlusOne, 4}, {u"SadadAmountEdit", Read::Text, 1},
                {u"DeviceNumberEdit1", Read::Number, 0}},
     .call = QZ_CALL(Sadad_Buy2), .onTrue = u"SadadTRButton", .cancel = u"SadadCancelButton"},
};

constexpr ResultRow kResults[] = {
    {.button = u"SadadTRButton", .call = QZ_CALL(R_Sadad_Buy),
     .fields = {{u"SadadResponseEdit", 0}, {u"SadadP_AmountEdit", 1}, {u"SadadCardNOEdit", 2},
                {u"SadadProcessingCodeEdit", 3}, {u"SadadTransactionNoEdit", 4}, {u"SadadRRNEdit", 5},
                {u"SadadApprovalCodeEdit", 6}, {u"SadadTransactionDateEdit", 7},
                {u"SadadTransactionTimEdit", 8}, {u"SadadMerchantIDEdit", 9}, {u"SadadTerminalIDEdit", 10}}},
};

constexpr CallRow kCalls[] = {
    {.button = u"SadadCancelButton", .call = QZ_CALL(Sadad_Cancel)},
    // "BluBird" 1, "Magic" 2, "Bitel" 3.
    {.button = u"SelectPOSModelButton", .call = QZ_CALL(Sadad_POS_Type),
     .inputs = {{u"Sadad_ComboBox", Read::IndexPlusOne, 0}}},
};

}  // namespace

const Tables kSadad = {kComponents, kPurchases, kResults, kCalls};

}  // namespace qz::orvalin::tabs
