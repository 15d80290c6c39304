// Tab 5, "پاسارگاد" (TabSheet5): Pasargad.
#include "sample/host/tabs/tabs.h"

namespace qz::orvalin::tabs {

namespace {

using ui::Kind;

constexpr ui::ComponentRow kComponents[] = {
    {.name = u"GroupBox24", .kind = Kind::GroupBox, .page = u"TabSheet5", .text = u"تراکنش", .at = {8, 8, 852, 253}},
    {.name = u"PasargadRadioGroup", .kind = Kind::RadioGroup, .page = u"TabSheet5", .box = u"GroupBox24", .value = u"تراکنش", .items = u"تراکنش\nاستعلام", .at = {16, 20, 260, 40}, .columns = 2},
    {.name = u"Label7", .kind = Kind::Label, .page = u"TabSheet5", .box = u"GroupBox24", .text = u"انتخاب نوع تراکنش", .at = {16, 70, 260, 13}},
    {.name = u"PasargadTrasacionComboBox", .kind = Kind::EditComboBox, .page = u"TabSheet5", .box = u"GroupBox24", .value = u"خريد", .items = u"خريد\nخريد شارژ\nمشاهده موجودي\nتراکنش برگشت\n پرداخت قبض\nمشاهده موجودي فروشنده\nبيمه", .at = {16, 86, 260, 21}},
    {.name = u"Label8", .kind = Kind::Label, .page = u"TabSheet5", .box = u"GroupBox24", .text = u"انتخاب تراکنش استعلام", .at = {16, 116, 260, 13}},
    {.name = u"PasargadEstelamComboBox", .kind = Kind::EditComboBox, .page = u"TabSheet5", .box = u"GroupBox24", .value = u"آخرين تراکنش", .items = u"آخرين تراکنش\nبا شماره پيگيري\nبازه زماني\nبا شماره پيگيري ورودي يکتا", .at = {16, 132, 260, 21}},
    {.name = u"DarkhastLabeledEdit", .kind = Kind::Edit, .page = u"TabSheet5", .box = u"GroupBox24", .text = u"شماره درخواست", .value = u"1245", .limit = 4, .at = {296, 40, 260, 21}},
    {.name = u"PasargadMablagEdit", .kind = Kind::Edit, .page = u"TabSheet5", .box = u"GroupBox24", .text = u"مبلغ خريد يا شارژ", .value = u"1000", .limit = 11, .at = {296, 86, 260, 21}},
    {.name = u"PasargadCodeSharzhEdit", .kind = Kind::Edit, .page = u"TabSheet5", .box = u"GroupBox24", .text = u"کد شارژ", .limit = 4, .at = {296, 132, 260, 21}},
    {.name = u"PasargadGabzEdit", .kind = Kind::Edit, .page = u"TabSheet5", .box = u"GroupBox24", .text = u"شناسه قبض", .limit = 14, .at = {576, 40, 260, 21}},
    {.name = u"Pasargad_S_PEdit", .kind = Kind::Edit, .page = u"TabSheet5", .box = u"GroupBox24", .text = u"شناسه پرداخت", .limit = 14, .at = {576, 86, 260, 21}},
    {.name = u"Pasargad_S_P_A_BEdit", .kind = Kind::Edit, .page = u"TabSheet5", .box = u"GroupBox24", .text = u"شماره پيگيري اوليه برگشت", .limit = 4, .at = {576, 132, 260, 21}},
    {.name = u"Pasargad_R_P_F_BEdit", .kind = Kind::Edit, .page = u"TabSheet5", .box = u"GroupBox24", .text = u"رمز پايانه فروش براي مشاهده موجودي فروشگاه يا برگشت", .limit = 8, .at = {16, 178, 540, 21}, .password = true},
    {.name = u"Label13", .kind = Kind::Label, .page = u"TabSheet5", .box = u"GroupBox24", .text = u"Port NO", .at = {576, 162, 0, 0}},
    {.name = u"PasargadPortComboBox", .kind = Kind::ComboBox, .page = u"TabSheet5", .box = u"GroupBox24", .value = u"1", .items = kPorts, .at = {576, 178, 260, 21}},
    {.name = u"PasargadBuyButton", .kind = Kind::Button, .page = u"TabSheet5", .box = u"GroupBox24", .text = u"Transaction", .at = {16, 216, 120, 25}},
    {.name = u"PasargadresultButton", .kind = Kind::Button, .page = u"TabSheet5", .box = u"GroupBox24", .text = u"Transaction Result", .at = {152, 216, 120, 25}},
    {.name = u"PasargadCancelButton", .kind = Kind::Button, .page = u"TabSheet5", .box = u"GroupBox24", .text = u"Cancel Wait", .at = {288, 216, 120, 25}},
    {.name = u"HardwareCancelButton", .kind = Kind::Button, .page = u"TabSheet5", .box = u"GroupBox24", .text = u"Cancel Transaction", .at = {424, 216, 120, 25}},
    {.name = u"GroupBox5", .kind = Kind::GroupBox, .page = u"TabSheet5", .text = u"پاسخ", .at = {8, 269, 852, 166}},
    {.name = u"shomarehdarkhast", .kind = Kind::Edit, .page = u"TabSheet5", .box = u"GroupBox5", .text = u"شماره درخواست", .limit = 4, .at = {16, 40, 196, 21}},
    {.name = u"vaziat", .kind = Kind::Edit, .page = u"TabSheet5", .box = u"GroupBox5", .text = u"وضعيت تراکنش", .limit = 4, .at = {16, 86, 196, 21}},
    {.name = u"mablag", .kind = Kind::Edit, .page = u"TabSheet5", .box = u"GroupBox5", .text = u"مبلغ خريد يا شارژ", .limit = 11, .at = {16, 132, 196, 21}},
    {.name = u"shomarekart", .kind = Kind::Edit, .page = u"TabSheet5", .box = u"GroupBox5", .text = u"شماره کارت", .limit = 11, .at = {224, 40, 196, 21}},
    {.name = u"shomarehpeygiri", .kind = Kind::Edit, .page = u"TabSheet5", .box = u"GroupBox5", .text = u"شماره پيگيري", .limit = 11, .at = {224, 86, 196, 21}},
    {.name = u"datvatime", .kind = Kind::Edit, .page = u"TabSheet5", .box = u"GroupBox5", .text = u"تاريخ و زمان", .limit = 4, .at = {224, 132, 196, 21}},
    {.name = u"codemarja", .kind = Kind::Edit, .page = u"TabSheet5", .box = u"GroupBox5", .text = u"کد مرجع", .limit = 4, .at = {432, 40, 196, 21}},
    {.name = u"shomarepayane", .kind = Kind::Edit, .page = u"TabSheet5", .box = u"GroupBox5", .text = u"شماره پايانه", .limit = 11, .at = {432, 86, 196, 21}},
    {.name = u"shenaseforoshgah", .kind = Kind::Edit, .page = u"TabSheet5", .box = u"GroupBox5", .text = u"شناسه فروشگاه", .limit = 11, .at = {432, 132, 196, 21}},
    {.name = u"verpos", .kind = Kind::Edit, .page = u"TabSheet5", .box = u"GroupBox5", .text = u"نسخه نرم افزار", .limit = 11, .at = {640, 40, 196, 21}},
    {.name = u"Shomarepeigiri", .kind = Kind::Edit, .page = u"TabSheet5", .box = u"GroupBox5", .text = u"شماره پيگيري يکتا", .limit = 11, .at = {640, 86, 196, 21}},
};

// Pasargad_Buy: (DeviceNO, ProcessType, Transaction_Type, Estelam_Type, RequestNO,
// Amount_Charge, Sharge_Code, Gabz_ID, Pardakht_ID, Peygiri_avalie_bargasht, Pass_Mojodi,
// PortNO, Res). The type lists are editable: a typed text that is no item gives -1, passed
// as it is. The process type is read after the device number.
constexpr PurchaseRow kPurchases[] = {
    {.button = u"PasargadBuyButton",
     .inputs = {{u"PasargadTrasacionComboBox", Read::Index, 2}, {u"PasargadEstelamComboBox", Read::Index, 3},
                {u"DarkhastLabeledEdit", Read::Number, 4}, {u"PasargadMablagEdit", Read::Number, 5},
                {u"PasargadCodeSharzhEdit", Read::Text, 6}, {u"PasargadGabzEdit", Read::Text, 7},
                {u"Pasargad_S_PEdit", Read::Text, 8}, {u"Pasargad_S_P_A_BEdit", Read::Text, 9},
                {u"Pasargad_R_P_F_BEdit", Read::Text, 10}, {u"PasargadPortComboBox", Read::IndexPlusOne, 11},
                {u"DeviceNumberEdit1", Read::Number, 0}, {u"PasargadRadioGroup", Read::Index, 1}},
     .call = QZ_CALL(Pasargad_Buy), .onTrue = u"PasargadresultButton", .cancel = u"PasargadCancelButton"},
};

constexpr ResultRow kResults[] = {
    {.button = u"PasargadresultButton", .call = QZ_CALL(R_Pasargad_Buy),
     .fields = {{u"shomarehdarkhast", 0}, {u"vaziat", 1}, {u"mablag", 2}, {u"shomarekart", 3},
                {u"shomarehpeygiri", 4}, {u"datvatime", 5}, {u"codemarja", 6}, {u"shomarepayane", 7},
                {u"shenaseforoshgah", 8}, {u"verpos", 9}, {u"Shomarepeigiri", 10}}},
};

constexpr CallRow kCalls[] = {
    {.button = u"PasargadCancelButton", .call = QZ_CALL(Pasargad_Cancel)},
    // The terminal's own cancel, (DeviceNO, PortNO, Res): port first, then device; no
    // wait text, nothing turned off, its Boolean not looked at.
    {.button = u"HardwareCancelButton", .call = QZ_CALL(Pasargad_Cancel_Transaction),
     .inputs = {{u"PasargadPortComboBox", Read::IndexPlusOne, 1}, {u"DeviceNumberEdit1", Read::Number, 0}}},
};

}  // namespace

const Tables kPasargad = {kComponents, kPurchases, kResults, kCalls};

}  // namespace qz::orvalin::tabs
