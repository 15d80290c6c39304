// The form's own rows: the window's regions, the device panel, the port
// speeds, the status bar and the thirteen tabs of PageControl1; and the
// list of every table of the form.
#include <array>

#include "sample/host/rows.h"
#include "sample/host/tabs/tabs.h"

namespace qz::orvalin {

namespace {

using ui::Kind;

// Shared by the three port combo boxes, which each start at 115200, the last speed listed. The
// boxes sit in columns at x 148, 77 and 6 inside GroupBox2, each 70 wide with a 1-pixel gap, port
// 1 rightmost. SetBaudRateBitBtn spans 6 to 218 under all three.
constexpr std::u16string_view kSpeeds =
    u"1200\n2400\n4800\n9600\n19200\n28800\n38400\n56000\n57600\n115200\n";  // and an empty
                                                                             // eleventh

constexpr ui::ComponentRow kComponents[] = {
    {.name = u"QZ_I1", .kind = Kind::ControlSite, .at = {16, 8, 265, 51}},

    // Port speeds.
    {.name = u"GroupBox2",
     .kind = Kind::GroupBox,
     .text = u"تنظيم سرعت پورت سريال ",
     .at = {8, 64, 225, 105}},
    {.name = u"Label10",
     .kind = Kind::Label,
     .box = u"GroupBox2",
     .text = u"پورت 1",
     .at = {148, 20, 70, 13}},
    {.name = u"Label11",
     .kind = Kind::Label,
     .box = u"GroupBox2",
     .text = u"پورت 2",
     .at = {77, 20, 70, 13}},
    {.name = u"Label12",
     .kind = Kind::Label,
     .box = u"GroupBox2",
     .text = u"پورت 3",
     .at = {6, 20, 70, 13}},
    {.name = u"Port1Edit",
     .kind = Kind::ComboBox,
     .box = u"GroupBox2",
     .value = u"115200",
     .items = kSpeeds,
     .at = {148, 36, 70, 21}},
    {.name = u"Port2Edit",
     .kind = Kind::ComboBox,
     .box = u"GroupBox2",
     .value = u"115200",
     .items = kSpeeds,
     .at = {77, 36, 70, 21}},
    {.name = u"Port3Edit",
     .kind = Kind::ComboBox,
     .box = u"GroupBox2",
     .value = u"115200",
     .items = kSpeeds,
     .at = {6, 36, 70, 21}},
    {.name = u"SetBaudRateBitBtn",
     .kind = Kind::Button,
     .box = u"GroupBox2",
     .text = u"اعمال سرعت",
     .at = {6, 70, 212, 25}},

    // Device box: information, device count, search, selection, a row each.
    {.name = u"GroupBox1", .kind = Kind::GroupBox, .at = {11, 178, 290, 159}},
    {.name = u"SCMD_DataEdit",
     .kind = Kind::Edit,
     .box = u"GroupBox1",
     .text = u"نسخه دستگاه",
     .at = {8, 22, 152, 21}},
    {.name = u"SendCMDButton",
     .kind = Kind::Button,
     .box = u"GroupBox1",
     .text = u"نمايش نسخه",
     .at = {168, 21, 114, 22}},
    {.name = u"NumberOfDevicesEdit",
     .kind = Kind::Edit,
     .box = u"GroupBox1",
     .text = u"تعداد دستگاههاي متصل",
     .at = {8, 60, 152, 21}},
    {.name = u"SearchDevicesButton",
     .kind = Kind::Button,
     .box = u"GroupBox1",
     .text = u"جستجوي دستگاه",
     .at = {168, 59, 114, 22}},
    {.name = u"DeviceNumberEdit1",
     .kind = Kind::Edit,
     .box = u"GroupBox1",
     .text = u"انتخاب دستگاه",
     .value = u"1",
     .at = {8, 98, 152, 21}},
    {.name = u"SelectDeviceButton",
     .kind = Kind::Button,
     .box = u"GroupBox1",
     .text = u"انتخاب دستگاه",
     .at = {168, 97, 114, 22}},
    {.name = u"SelectDeviceEdit",
     .kind = Kind::Edit,
     .box = u"GroupBox1",
     .text = u"دستگاه انتخاب شده",
     .at = {8, 136, 274, 21}},

    // Serial number.
    {.name = u"SerialEdit", .kind = Kind::Edit, .text = u"شماره سريال", .at = {89, 362, 144, 21}},
    {.name = u"SerialButton",
     .kind = Kind::Button,
     .text = u"سريال دستگاه",
     .at = {98, 398, 126, 25}},

    // Provider tabs, tab 1 shown at start.
    {.name = u"PageControl1", .kind = Kind::PageControl, .at = {304, 0, 873, 513}},
    {.name = u"TabSheet1", .kind = Kind::TabSheet, .text = u"داده ورزي سداد"},
    {.name = u"TabSheet2", .kind = Kind::TabSheet, .text = u"سامان کيش"},
    {.name = u"TabSheet3", .kind = Kind::TabSheet, .text = u"فن آوا"},
    {.name = u"TabSheet4", .kind = Kind::TabSheet, .text = u"پارسيان"},
    {.name = u"TabSheet5", .kind = Kind::TabSheet, .text = u"پاسارگاد"},
    {.name = u"TabSheet6", .kind = Kind::TabSheet, .text = u"به پرداخت ملت"},
    {.name = u"TabSheet7", .kind = Kind::TabSheet, .text = u"ايران کيش"},
    {.name = u"TabSheet8", .kind = Kind::TabSheet, .text = u"پرداخت نوين آرين"},
    {.name = u"TabSheet9", .kind = Kind::TabSheet, .text = u"سايان کارت"},
    {.name = u"TabSheet10", .kind = Kind::TabSheet, .text = u"آسان پرداخت"},
    {.name = u"TabSheet13", .kind = Kind::TabSheet, .text = u"ناواکو"},
    {.name = u"TabSheet11", .kind = Kind::TabSheet, .text = u"مبنا کارت آريا"},
    {.name = u"TabSheet12", .kind = Kind::TabSheet, .text = u"تمام شرکتها"},

    // The bottom edge, 36 high; one panel, 500 wide.
    {.name = u"StatusBar1", .kind = Kind::StatusBar, .at = {0, 0, 500, 36}},
};

// MainForm gathers call rows per button in table order. SearchDevicesButton therefore runs
// POS_Search_Devices first, then POS_DeviceCount, whose result goes to NumberOfDevicesEdit. Each
// input names the parameter it fills: Port3Edit fills 2 and Port1Edit fills 0, so the order of
// reading leaves the argument order unchanged. The serial number is shown as character codes, not
// as text.
constexpr CallRow kCalls[] = {
    {.button = u"SearchDevicesButton", .call = QZ_CALL(POS_Search_Devices)},
    {.button = u"SearchDevicesButton",
     .call = QZ_CALL(POS_DeviceCount),
     .to = u"NumberOfDevicesEdit"},
    {.button = u"SelectDeviceButton",
     .call = QZ_CALL(POS_Select_Device),
     .inputs = {{u"DeviceNumberEdit1", Read::Number, 0}},
     .to = u"SelectDeviceEdit"},
    {.button = u"SendCMDButton", .call = QZ_CALL(POS_Dev_INFO), .to = u"SCMD_DataEdit"},
    {.button = u"SerialButton",
     .call = QZ_CALL(Get_S_N),
     .to = u"SerialEdit",
     .show = Show::CharCodes},
    // The speeds are read from port 3 to port 1; the Boolean is not looked at.
    {.button = u"SetBaudRateBitBtn",
     .call = QZ_CALL(Set_Baud),
     .inputs = {{u"Port3Edit", Read::Number, 2},
                {u"Port2Edit", Read::Number, 1},
                {u"Port1Edit", Read::Number, 0}}},
};

// Built from kComponents and kCalls; the two empty members add no rows.
constexpr Tables kForm = {kComponents, {}, {}, kCalls};

// Fourteen entries: the form's own table first, then the tables for the tab sheets. MainForm's
// constructor and CheckTables walk them in this order. A later table's purchase or result row for
// the same button replaces an earlier one; call rows add up.
constexpr std::array<const Tables*, 14> kAll = {
    &kForm,           &tabs::kSadad,       &tabs::kSaman,    &tabs::kFanava,   &tabs::kParsian,
    &tabs::kPasargad, &tabs::kBehpardakht, &tabs::kIranKish, &tabs::kArian,    &tabs::kSayan,
    &tabs::kAsan,     &tabs::kNavaco,      &tabs::kMabna,    &tabs::kCompanies};

}  // namespace

// The span views the static array, so it stays valid for the whole program and nothing is copied.
std::span<const Tables* const> FormTables() { return kAll; }

}  // namespace qz::orvalin
