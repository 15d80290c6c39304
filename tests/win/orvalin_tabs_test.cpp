// Orvalin's provider tabs over the recording fake of the control
// (tests/win/orvalin/recording_pos.h): every purchase, settings and cancel
// button's method and exact arguments with their types, with the defaults
// and a second set of inputs; every result button's texts, each into its
// own edit; the purchase pattern on every purchase button; the company
// that the all-companies tab's result and cancel are asked for; and every
// component of the form read back from its windows against the form's
// description (tests/win/orvalin/form_data.h).
#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "control/exchange/exchange_types.h"
#include "sample/host/main_form.h"
#include "sample/host/rows.h"
#include "tests/win/orvalin/form_data.h"
#include "tests/win/orvalin/host_fixture.h"
#include "tests/win/orvalin/recording_pos.h"
#include "win32/text.h"

namespace qz::win32::test {
namespace {

using orvalin::kFailureText;
using orvalin::kWaitText;
using orvalin::ui::Kind;
using testing::ElementsAre;

// Failure messages and comparisons below go through UTF-8 so that Persian texts print readably in
// gtest output rather than as UTF-16 code units.
std::string U8(std::u16string_view s) { return U16ToUtf8(s); }

using Step = FormStep;

// One argument as the method must receive it.
struct Arg {
  // The parameter's name as the recording fake stores it; ExpectArgs looks the recorded argument
  // up by this name.
  const char* name;
  // The VARTYPE the argument must arrive with; it also decides whether `number` or `text` is
  // compared.
  VARTYPE vt;
  // Compared only when `vt` is not VT_BSTR; a long long holds both 16- and 32-bit values, such as
  // -5 or 2147483647.
  long long number = 0;
  // Compared only for VT_BSTR, as UTF-8; an empty text here means the argument must be an empty
  // but non-null BSTR.
  const char16_t* text = u"";
};
// A 16-bit integer argument, e.g. DeviceNO or PortNO.
Arg I2(const char* name, long long n) { return {name, VT_I2, n, u""}; }
// A 32-bit integer argument, e.g. most Amount parameters.
Arg I4(const char* name, long long n) { return {name, VT_I4, n, u""}; }
// A text argument sent as a BSTR.
Arg S(const char* name, const char16_t* text) { return {name, VT_BSTR, 0, text}; }

// Shared base of the suites below: it adds box texts in UTF-8, the latest call of a member, and a
// two-way argument check on top of the recording fake.
class Tabs : public FakeControlTest {
 protected:
  // Converts every recorded message box text to UTF-8 so ElementsAre can compare against narrow
  // literals and print readable mismatches.
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> t;
    for (const ShownBox& b : Boxes()) t.push_back(U8(b.text));
    return t;
  }
  // The one call of a member since the last mark.
  RecordedCall Last(const std::string& member) {
    // CallsOf gives every recorded call of the member in order, so the back is the latest one.
    const auto calls = Pos().CallsOf(member);
    // No call at all fails the test without stopping it; an empty RecordedCall is then returned so
    // a caller like ExpectArgs reports each missing argument instead of crashing.
    EXPECT_FALSE(calls.empty()) << member;
    return calls.empty() ? RecordedCall{} : calls.back();
  }
  // Checks in both directions: each wanted argument exists with its type and value, and each
  // recorded argument other than Res was wanted. The ASSERT_TRUE inside only leaves this helper,
  // so later wires still run.
  static void ExpectArgs(const RecordedCall& call, const std::vector<Arg>& want) {
    std::set<std::string> listed;
    for (const Arg& w : want) {
      listed.insert(w.name);
      const RecordedArg* a = call.Arg(w.name);
      ASSERT_TRUE(a) << call.member << " has no " << w.name;
      EXPECT_EQ(a->vt, w.vt) << call.member << "." << w.name;
      // Texts must match exactly and must not be a null BSTR, so an empty input such as the
      // "EmptyAmountIsAnEmptyText" case has to arrive as an empty string.
      if (w.vt == VT_BSTR) {
        EXPECT_EQ(U8(a->text), U8(w.text)) << call.member << "." << w.name;
        EXPECT_FALSE(a->null) << call.member << "." << w.name;
      } else {
        // Integers compare by value only; their width is already pinned by the vt check above.
        EXPECT_EQ(a->number, w.number) << call.member << "." << w.name;
      }
    }
    // Every input is listed; a Boolean result starts False.
    for (const RecordedArg& a : call.args) {
      // Res is the Boolean out-result; the form must pass it in as VARIANT_FALSE, and it needs no
      // entry in the wanted list.
      if (a.name == "Res") {
        EXPECT_EQ(a.number, VARIANT_FALSE) << call.member;
        continue;
      }
      // Catches an argument the form sends that the case does not describe, so a table entry
      // cannot silently omit one.
      EXPECT_TRUE(listed.count(a.name)) << call.member << "." << a.name << " not checked";
    }
  }
};

// --- Wiring: every purchase, settings and cancel button with inputs ----------------

struct Wire {
  // Shown through SCOPED_TRACE so a failure names the case within its tab.
  const char* name;
  std::vector<Step> steps;  // before the click, after those of the earlier cases of its tab
  // The button clicked after the steps.
  const char16_t* button;
  // The control method the click must call exactly once.
  const char* member;
  // The complete argument list; ExpectArgs rejects any extra recorded argument.
  std::vector<Arg> args;
};
// One tab's cases run in order on a single form, so inputs from an earlier case carry over:
// Parsian's "InvoiceAsNumber" has no steps yet expects FactorNO 15 from the "0015" typed in
// "InvoiceAsTyped".
struct TabWiring {
  const char* tab;
  std::vector<Wire> cases;
};

// Lets gtest print a parameter as its tab name instead of the struct's raw bytes.
void PrintTo(const TabWiring& w, std::ostream* os) { *os << w.tab; }

class Wiring : public Tabs, public testing::WithParamInterface<TabWiring> {};

// One form per tab; every wire of that tab is clicked in turn, with its argument list checked
// after each click.
TEST_P(Wiring, EachButtonCallsItsMethodWithItsInputsInTheirTypes) {
  ASSERT_TRUE(StartForm());
  for (const Wire& w : GetParam().cases) {
    // Names the wire in any failure inside this iteration.
    SCOPED_TRACE(w.name);
    // No purchase goes on to its result here.
    Set(w.member).result = VARIANT_FALSE;
    for (const Step& s : w.steps) Do(s);
    // Counting before the click keeps earlier wires that call the same member, such as
    // Parsian_Buy2 twice, from being counted again.
    const std::size_t before = Pos().CallsOf(w.member).size();
    // Cleared so the check below sees only boxes from this click.
    Boxes().clear();
    UserClick(w.button);
    // Exactly one new call; zero or two would both fail here before the arguments are read.
    ASSERT_EQ(Pos().CallsOf(w.member).size(), before + 1);
    ExpectArgs(Last(w.member), w.args);
    // A False purchase shows the failure box; settings and cancel buttons may show none, so every
    // box shown must be that one text and no other.
    for (const ShownBox& b : Boxes()) EXPECT_EQ(b.text, kFailureText);
  }
}

// The defaults, then a second set of inputs.
const TabWiring kWiring[] = {
    {"Saman",
     {{"Defaults",
       {},
       u"Saman",
       "SamanKish_Buy2",
       {I2("DeviceNO", 1), S("Amount", u"1000"), S("Date", u"93-04-10"), S("Factor_NO", u"100"),
        S("Customer", u"سامان"), I2("PortNO", 1)}},
      {"EmptyAmountIsAnEmptyText",
       {Typed(u"AmountEdit", u""), Typed(u"FactorEdit", u"0015"), Picked(u"SamanPortNOComboBox", 2),
        Typed(u"DeviceNumberEdit1", u"4")},
       u"Saman",
       "SamanKish_Buy2",
       {I2("DeviceNO", 4), S("Amount", u""), S("Date", u"93-04-10"), S("Factor_NO", u"0015"),
        S("Customer", u"سامان"), I2("PortNO", 3)}}}},
    {"FanAva",
     {{"Defaults",
       {},
       u"FanavaTransactionButton",
       "Fanava_Buy",
       {I2("DeviceNO", 1), I4("Amount", 1000), I2("FactorNO", 2222),
        S("AdditionalText", u"کاسترلون"), I2("PortNO", 1)}},
      {"Second",
       {Typed(u"FanAVAInvoiceNOEdit", u"0015"), Typed(u"FanavaAdditinalEdit", u""),
        Typed(u"FanavaFeeEdit", u"-5"), Picked(u"FanavaPortNOComboBox", 1)},
       u"FanavaTransactionButton",
       "Fanava_Buy",
       {I2("DeviceNO", 1), I4("Amount", -5), I2("FactorNO", 15), S("AdditionalText", u""),
        I2("PortNO", 2)}}}},
    {"Parsian",
     {{"Defaults",
       {},
       u"ParsianBuyButton",
       "Parsian_Buy",
       {I2("DeviceNO", 1), S("PreCode", u"000000"), I4("Amount", 1000), S("Currency", u"364"),
        S("CardHolderReciept", u"aaaa"), S("MerchantReceipt", u"bbbb"),
        S("CardHolderTitle", u"cccc"), S("MerchantTitle", u"dddd"), S("Service", u""),
        S("ServiceGroup", u""), S("Date", u"kastrelon"), I2("FactorNO", 2000),
        S("Customer", u"3000"), I2("PortNO", 1)}},
      {"Buy2Defaults",
       {},
       u"Button2",
       "Parsian_Buy2",
       {I2("DeviceNO", 1), S("PreCode", u"000000"), I4("Amount", 1000), S("Currency", u"364"),
        S("CardHolderReciept", u"aaaa"), S("MerchantReceipt", u"bbbb"),
        S("CardHolderTitle", u"cccc"), S("MerchantTitle", u"dddd"), S("Service", u""),
        S("ServiceGroup", u""), S("Date", u"kastrelon"), S("FactorNO", u"2000"),
        S("Customer", u"3000"), I2("PortNO", 1)}},
      {"InvoiceAsTyped",
       {Typed(u"ParsianFactorEdit", u"0015"), Typed(u"ParsianServiceEdit", u"s1"),
        Typed(u"ParsianSG", u"g2"), Picked(u"ParsianComboBox", 2),
        Typed(u"DeviceNumberEdit1", u"2")},
       u"Button2",
       "Parsian_Buy2",
       {I2("DeviceNO", 2), S("PreCode", u"000000"), I4("Amount", 1000), S("Currency", u"364"),
        S("CardHolderReciept", u"aaaa"), S("MerchantReceipt", u"bbbb"),
        S("CardHolderTitle", u"cccc"), S("MerchantTitle", u"dddd"), S("Service", u"s1"),
        S("ServiceGroup", u"g2"), S("Date", u"kastrelon"), S("FactorNO", u"0015"),
        S("Customer", u"3000"), I2("PortNO", 3)}},
      {"InvoiceAsNumber",
       {},
       u"ParsianBuyButton",
       "Parsian_Buy",
       {I2("DeviceNO", 2), S("PreCode", u"000000"), I4("Amount", 1000), S("Currency", u"364"),
        S("CardHolderReciept", u"aaaa"), S("MerchantReceipt", u"bbbb"),
        S("CardHolderTitle", u"cccc"), S("MerchantTitle", u"dddd"), S("Service", u"s1"),
        S("ServiceGroup", u"g2"), S("Date", u"kastrelon"), I2("FactorNO", 15),
        S("Customer", u"3000"), I2("PortNO", 3)}}}},
    {"Pasargad",
     {{"Defaults",
       {},
       u"PasargadBuyButton",
       "Pasargad_Buy",
       {I2("DeviceNO", 1), I2("ProcessType", 0), I2("Transaction_Type", 0), I2("Estelam_Type", 0),
        I2("RequestNO", 1245), I4("Amount_Charge", 1000), S("Sharge_Code", u""), S("Gabz_ID", u""),
        S("Pardakht_ID", u""), S("Peygiri_avalie_bargasht", u""), S("Pass_Mojodi", u""),
        I2("PortNO", 1)}},
      {"HardwareCancelDefaults",
       {},
       u"HardwareCancelButton",
       "Pasargad_Cancel_Transaction",
       {I2("DeviceNO", 1), I2("PortNO", 1)}},
      {"InsuranceInquiryTypedListText",
       {Picked(u"PasargadTrasacionComboBox", 6), Chosen(u"PasargadRadioGroup", 1),
        Typed(u"PasargadEstelamComboBox", u"بازه"), Typed(u"DarkhastLabeledEdit", u"9"),
        Typed(u"PasargadMablagEdit", u"250000"), Typed(u"PasargadCodeSharzhEdit", u"12"),
        Typed(u"PasargadGabzEdit", u"12345678901234"), Typed(u"Pasargad_S_PEdit", u"43210"),
        Typed(u"Pasargad_S_P_A_BEdit", u"77"), Typed(u"Pasargad_R_P_F_BEdit", u"secret"),
        Picked(u"PasargadPortComboBox", 1), Typed(u"DeviceNumberEdit1", u"3")},
       u"PasargadBuyButton",
       "Pasargad_Buy",
       {I2("DeviceNO", 3), I2("ProcessType", 1), I2("Transaction_Type", 6), I2("Estelam_Type", -1),
        I2("RequestNO", 9), I4("Amount_Charge", 250000), S("Sharge_Code", u"12"),
        S("Gabz_ID", u"12345678901234"), S("Pardakht_ID", u"43210"),
        S("Peygiri_avalie_bargasht", u"77"), S("Pass_Mojodi", u"secret"), I2("PortNO", 2)}},
      {"HardwareCancelSecond",
       {},
       u"HardwareCancelButton",
       "Pasargad_Cancel_Transaction",
       {I2("DeviceNO", 3), I2("PortNO", 2)}},
      {"BillPaymentWithItsLeadingBlank",
       {Picked(u"PasargadTrasacionComboBox", 4), Picked(u"PasargadEstelamComboBox", 3),
        Chosen(u"PasargadRadioGroup", 0)},
       u"PasargadBuyButton",
       "Pasargad_Buy",
       {I2("DeviceNO", 3), I2("ProcessType", 0), I2("Transaction_Type", 4), I2("Estelam_Type", 3),
        I2("RequestNO", 9), I4("Amount_Charge", 250000), S("Sharge_Code", u"12"),
        S("Gabz_ID", u"12345678901234"), S("Pardakht_ID", u"43210"),
        S("Peygiri_avalie_bargasht", u"77"), S("Pass_Mojodi", u"secret"), I2("PortNO", 2)}}}},
    {"Behpardakht",
     {{"Defaults",
       {},
       u"BehTransButton",
       "Behpardakht_Buy",
       {I2("DeviceNO", 1), I4("Amount", 1000), I2("RequestNO", 0), S("Message_Chap", u""),
        I2("PortNO", 1)}},
      {"Buy2Defaults",
       {},
       u"BehTransButton2",
       "Behpardakht_Buy2",
       {I2("DeviceNO", 1), S("Amount", u"1000"), S("RequestNO", u"0"), S("Message_Chap", u""),
        I2("PortNO", 1)}},
      {"ProtocolDefault", {}, u"BehproButton3", "BehPardakht_Protochol", {I2("Select_Type", 3)}},
      {"Buy2AsTyped",
       {Typed(u"VarizIDEdit", u"0015"), Typed(u"msgedit", u"با تشکر"),
        Typed(u"BehmellatEdit", u"0200"), Picked(u"BehPardakhtComboBox", 2)},
       u"BehTransButton2",
       "Behpardakht_Buy2",
       {I2("DeviceNO", 1), S("Amount", u"0200"), S("RequestNO", u"0015"),
        S("Message_Chap", u"با تشکر"), I2("PortNO", 3)}},
      {"BuyAsNumbers",
       {},
       u"BehTransButton",
       "Behpardakht_Buy",
       {I2("DeviceNO", 1), I4("Amount", 200), I2("RequestNO", 15), S("Message_Chap", u"با تشکر"),
        I2("PortNO", 3)}},
      {"Protocol1",
       {Picked(u"BehProComboBox2", 0)},
       u"BehproButton3",
       "BehPardakht_Protochol",
       {I2("Select_Type", 1)}}}},
    {"IranKish",
     {{"Defaults",
       {},
       u"IrankishButton",
       "IranKish_Buy",
       {I2("DeviceNO", 1), I4("Amount", 1000), S("SerialNO", u"1234567890"),
        S("TerminalID", u"12345678"), S("ReceiptionID", u"123456789012345"), I2("PortNO", 1)}},
      {"EmptyAcceptorId",
       {Typed(u"Acept_IDEdit", u""), Typed(u"Buy_dataEdit", u"7"), Picked(u"IrankishComboBox", 1)},
       u"IrankishButton",
       "IranKish_Buy",
       {I2("DeviceNO", 1), I4("Amount", 7), S("SerialNO", u"1234567890"),
        S("TerminalID", u"12345678"), S("ReceiptionID", u""), I2("PortNO", 2)}}}},
    {"Arian",
     {{"Defaults",
       {},
       u"ArianBuyButton",
       "PardakhtNovinArian",
       {I2("DeviceNO", 1), I4("Amount", 1000), I2("PortNO", 1)}},
      {"Second",
       {Typed(u"PardkhtnovinEditEdit", u"2147483647"), Picked(u"PardakhtnovinportComboBox", 2)},
       u"ArianBuyButton",
       "PardakhtNovinArian",
       {I2("DeviceNO", 1), I4("Amount", 2147483647), I2("PortNO", 3)}}}},
    {"Sayan",
     {{"Defaults",
       {},
       u"SayanBuyButton",
       "Sayan_Buy",
       {I2("DeviceNO", 1), I4("Amount", 1000), I2("PortNO", 1)}},
      {"Second",
       {Typed(u"mablageditsayan", u"55"), Picked(u"SayanPortNOComboBox", 1),
        Typed(u"DeviceNumberEdit1", u"6")},
       u"SayanBuyButton",
       "Sayan_Buy",
       {I2("DeviceNO", 6), I4("Amount", 55), I2("PortNO", 2)}}}},
    {"Asan",
     {{"Defaults",
       {},
       u"AsanBuyButton",
       "Asanpardakht_Buy",
       {I2("DeviceNO", 1), I4("Amount", 1000), I2("FactorNO", 10), I2("MessageID", 11),
        I2("PortNO", 1)}},
      {"Second",
       {Typed(u"AsanInvoiceNumberEdit", u"0015"), Typed(u"AsanM_IDEdit", u"32767"),
        Picked(u"AsanPortComboBox", 2)},
       u"AsanBuyButton",
       "Asanpardakht_Buy",
       {I2("DeviceNO", 1), I4("Amount", 1000), I2("FactorNO", 15), I2("MessageID", 32767),
        I2("PortNO", 3)}}}},
    {"NavaCo",
     {{"Defaults",
       {},
       u"NavacoTransButton",
       "NavaCo",
       {S("N_Amount", u"1000"), S("N_Merchant_Text", u"test"), S("N_Customer_Text", u"test2"),
        I2("PortNO", 1)}},
      {"EmptyAmountNoDeviceNumber",
       {Typed(u"NavacoAmountEdit", u""), Typed(u"NavacoBuyerEdit", u"خريدار"),
        Picked(u"NavacoP_NOComboBox", 1), Typed(u"DeviceNumberEdit1", u"not a number")},
       u"NavacoTransButton",
       "NavaCo",
       {S("N_Amount", u""), S("N_Merchant_Text", u"test"), S("N_Customer_Text", u"خريدار"),
        I2("PortNO", 2)}}}},
    {"Mabna",
     {{"Defaults",
       {},
       u"MabnaSendButton",
       "Mabna_Card",
       {I2("DeviceNO", 1), I4("Trans_Type", 0), I4("Terminal_NO", 12345678), I4("Amount", 2000),
        I4("Trans_NO", 3), S("Text", u""), I2("PortNO", 1)}},
      {"BalanceInquiry",
       {Picked(u"MabnaComboBox", 1), Typed(u"MabnaRichEdit", u"متن"),
        Typed(u"mabatracenoedit", u"000123"), Picked(u"MabnaP_NOComboBox", 2)},
       u"MabnaSendButton",
       "Mabna_Card",
       {I2("DeviceNO", 1), I4("Trans_Type", 1), I4("Terminal_NO", 12345678), I4("Amount", 2000),
        I4("Trans_NO", 123), S("Text", u"متن"), I2("PortNO", 3)}},
      {"TypedTypeIsNone",
       {Typed(u"MabnaComboBox", u"مانده")},
       u"MabnaSendButton",
       "Mabna_Card",
       {I2("DeviceNO", 1), I4("Trans_Type", -1), I4("Terminal_NO", 12345678), I4("Amount", 2000),
        I4("Trans_NO", 123), S("Text", u"متن"), I2("PortNO", 3)}}}},
    {"Companies",
     {{"NoCompany",
       {},
       u"CompBuyButton",
       "POS_Send",
       {S("POS_Company", u"0"), S("Amount", u"1000"), S("Factor_NO", u"1"), S("Prn_Message", u""),
        I2("PortNO", 1)}},
      {"CancelNoCompany", {}, u"CompButton", "Cancel_Wait", {I2("Company", 0)}},
      {"IranKishIdsDefaults",
       {},
       u"IrankishSettingButton",
       "Irankish_Setting",
       {S("SerialNO", u"1234567890"), S("TerminalID", u"12345678"),
        S("ReceiptionID", u"123456789012345")}},
      {"ProtocolDefault",
       {},
       u"SabtBehPardakhtButton",
       "BehPardakht_Protochol",
       {I2("Select_Type", 3)}},
      {"NavaCoChosen",
       {Chosen(u"CompRadioGroup", 11), Typed(u"CompBuyEdit", u""),
        Typed(u"CompFactorEdit", u"0077"), Typed(u"CompMSGEdit", u"پيام"),
        Picked(u"CompPortComboBox", 2)},
       u"CompBuyButton",
       "POS_Send",
       {S("POS_Company", u"12"), S("Amount", u""), S("Factor_NO", u"0077"),
        S("Prn_Message", u"پيام"), I2("PortNO", 3)}},
      {"CancelChosen", {}, u"CompButton", "Cancel_Wait", {I2("Company", 12)}},
      {"IranKishIdsEmpty",
       {Typed(u"ir_kish_SerialNO", u""), Typed(u"ir_kish_TerminalID", u""),
        Typed(u"ir_kish_ReceiptionID", u"")},
       u"IrankishSettingButton",
       "Irankish_Setting",
       {S("SerialNO", u""), S("TerminalID", u""), S("ReceiptionID", u"")}},
      {"Protocol1",
       {Picked(u"BehProComboBox", 0)},
       u"SabtBehPardakhtButton",
       "BehPardakht_Protochol",
       {I2("Select_Type", 1)}}}},
};

// Test names come from the tab names, which are plain identifiers as gtest requires.
INSTANTIATE_TEST_SUITE_P(Tab, Wiring, testing::ValuesIn(kWiring),
                         [](const testing::TestParamInfo<TabWiring>& i) {
                           return std::string(i.param.tab);
                         });

// Choosing a company writes its one-based number into CompindxEdit; nothing else happens.
TEST_F(Tabs, ChoosingACompanyShowsItsNumber) {
  ASSERT_TRUE(StartForm());
  // Before any choice the edit is empty and the group has no item checked.
  EXPECT_EQ(Text(u"CompindxEdit"), u"");
  EXPECT_EQ(C(u"CompRadioGroup").ItemIndex(), -1);
  // Items 11, 0 and 4 must show "12", "1" and "5"; the unsorted order checks that each choice
  // overwrites the last.
  for (int item : {11, 0, 4}) {
    Do(Chosen(u"CompRadioGroup", item));
    // item + 1: the group's index is zero-based while the shown company number starts at 1.
    EXPECT_EQ(U8(Text(u"CompindxEdit")), std::to_string(item + 1));
  }
  // Nothing of the control is called for it.
  for (const RecordedCall& c : Pos().calls) EXPECT_NE(c.member, "POS_Send");
}

// --- Mapping: every result button -------------------------------------------------

struct Mapping {
  // Test name and printed parameter.
  const char* name;
  // The result button clicked.
  const char16_t* button;
  // The result method that button must call.
  const char* member;
  std::vector<std::pair<const char16_t*, const char*>> fields;  // edit, its in-out text
  std::vector<const char*> notShown;       // in-out texts fetched, shown nowhere
  std::vector<const char16_t*> untouched;  // edits the button leaves as they are
  const char16_t* alsoTo = nullptr;        // where the result text goes too
};

// Prints the mapping as its name in gtest output.
void PrintTo(const Mapping& m, std::ostream* os) { *os << m.name; }

class Results : public Tabs, public testing::WithParamInterface<Mapping> {};

// The recording fake writes each in-out text's own parameter name into it, so an edit showing
// another name is wired to the wrong parameter.
TEST_P(Results, EachEditShowsItsOwnTextWholeAndEveryListedEditIsWritten) {
  const Mapping& m = GetParam();
  ASSERT_TRUE(StartForm());
  // Every edit starts as "earlier", so an edit the button fails to write still shows it.
  for (const auto& [edit, field] : m.fields) Type(edit, u"earlier");
  for (const char16_t* edit : m.untouched) Type(edit, u"earlier");
  if (m.alsoTo) Type(m.alsoTo, u"earlier");
  // The button name in the text makes each case's result distinct, so a status copied from another
  // button would differ.
  const std::u16string result = u"تراکنش موفق " + std::u16string(m.button);
  Set(m.member).text = result;
  UserClick(m.button);
  // Kept to inspect what the form passed in for each in-out argument.
  const RecordedCall call = Last(m.member);
  // Each edit shows its own parameter's text, also where that is longer than
  // the edit's typing limit (Request_Number in shomarehdarkhast, 4).
  for (const auto& [edit, field] : m.fields) EXPECT_EQ(U8(Text(edit)), field) << U8(edit);
  // Edits the button must not write keep their earlier text; BehpardakhtWay2 leaves PaygiryEdit
  // this way.
  for (const char16_t* edit : m.untouched) EXPECT_EQ(Text(edit), u"earlier") << U8(edit);
  // The result text goes to panel 0 of the status bar as returned.
  EXPECT_EQ(Form().Form().Status(), result);
  // Only NavaCo also copies the result text into an edit of its own.
  if (m.alsoTo) {
    EXPECT_EQ(Text(m.alsoTo), result);
  }
  // Every in-out text went in empty and is either shown or one of the few
  // that are not.
  std::set<std::string> accounted(m.notShown.begin(), m.notShown.end());
  // Each shown parameter counts as accounted for, alongside those listed in notShown.
  for (const auto& [edit, field] : m.fields) accounted.insert(field);
  for (const RecordedArg& a : call.args) {
    // Only in-out texts (VT_BSTR | VT_BYREF) are checked; Res and plain inputs are skipped.
    if (a.vt != (VT_BSTR | VT_BYREF) || a.name == "Res") continue;
    // Each in-out text must go in as a null BSTR, i.e. empty, before the control fills it.
    EXPECT_TRUE(a.null) << a.name;
    // An in-out text the mapping neither shows nor lists as not shown fails here.
    EXPECT_TRUE(accounted.count(a.name)) << a.name << " is shown nowhere";
  }
  // A successful result shows no box.
  EXPECT_TRUE(Boxes().empty());

  // A text the control gives no value for shows empty.
  Set(m.member).unfilled = {m.fields.front().second, m.fields.back().second};
  // Second click with the first and last parameters left unfilled by the fake.
  UserClick(m.button);
  // An unfilled text shows empty rather than keeping the value from the first click.
  EXPECT_EQ(Text(m.fields.front().first), u"");
  EXPECT_EQ(Text(m.fields.back().first), u"");
  // With more than two fields the second one is still filled, proving only the unfilled parameters
  // went blank.
  if (m.fields.size() > 2) {
    EXPECT_EQ(U8(Text(m.fields[1].first)), m.fields[1].second);
  }
}

// Saman's "SN" is fetched but shown nowhere, Behpardakht way 2 leaves PaygiryEdit alone, and
// NavaCo also writes its result text into NavacoResEdit.
const Mapping kMappings[] = {
    {"Saman",
     u"SamanTRButton",
     "R_Samankish_Buy",
     {{u"SNEdit", "TransactionID"},
      {u"AffectedAmountEdit", "Affected_Amount"},
      {u"AmountEditRes", "Amount"},
      {u"TraceNumberEdit", "Trace_Number"},
      {u"RRNEdit", "RRN"},
      {u"CardNumberEdit", "CardNumber"},
      {u"TerminalIDEdit", "TerminalID"},
      {u"ResponseCodeEdit", "Response_Code"},
      {u"DateandtimeEdit", "Date_Time"},
      {u"BatchNumberEdit", "BatchNumber"}},
     {"SN"},
     {}},
    {"FanAva",
     u"FanavaResultButton",
     "R_Fanava_Buy",
     {{u"FanavaReasonCodeEdit", "ResponseCode"},
      {u"FanAvaActionCodeEdit", "ActionCode"},
      {u"FanAvaPRNEdit", "RRN"},
      {u"FanAvaTerminalCodeEdit", "Terminal_Code"},
      {u"FanAvaCardNOEdit", "Card_Number"},
      {u"FanAvaTransactionTerminalEdit", "Transaction_Terminal"},
      {u"FanAvaDateTimEdit", "Date_Time"},
      {u"FanAvaMablagEdit", "Amount"}},
     {},
     {}},
    {"Parsian",
     u"ParsianTrButton",
     "R_Parsian_Buy2",
     {{u"ParsianTREdit", "Transaction_SN"},
      {u"P_TraceNumberEdit", "Trace_NO"},
      {u"ParsianAFEdit", "Affected_Amount"},
      {u"ParsianAMEdit", "Amount"},
      {u"ParsianRNEdit", "RRN"},
      {u"ParsianPNEdit", "Card_Number"},
      {u"ParsianTerEdit", "Terminal_ID"},
      {u"ParsianREEdit", "Response_Code"}},
     {},
     {}},
    {"Pasargad",
     u"PasargadresultButton",
     "R_Pasargad_Buy",
     {{u"shomarehdarkhast", "Request_Number"},
      {u"vaziat", "Transaction_Status"},
      {u"mablag", "Amount"},
      {u"shomarekart", "Card_Number"},
      {u"shomarehpeygiri", "Transaction_SN"},
      {u"datvatime", "Date_Time"},
      {u"codemarja", "RRN"},
      {u"shomarepayane", "Terminal_Number"},
      {u"shenaseforoshgah", "Market_ID"},
      {u"verpos", "Software_Ver"},
      {u"Shomarepeigiri", "Unic_Transaction_SN"}},
     {},
     {}},
    // Way 2 starts with Response_Code, has no trace number and leaves PaygiryEdit.
    {"BehpardakhtWay2",
     u"TranslateResultButton",
     "R_BehPardakht_Buy2",
     {{u"ResponseLabeledEdit", "Response_Code"},
      {u"S_Tedit", "Transaction_SN"},
      {u"M_TEdit", "Amount"},
      {u"SS_TEdit", "RRN"},
      {u"DT_Edit", "Trans_Date"},
      {u"ST_Edit", "Terminal_ID"},
      {u"SC_Edit", "Card_Number"},
      {u"T_TEdit", "Trans_Time"},
      {u"SH_Edit", "Shomare_Hesab"}},
     {},
     {u"PaygiryEdit"}},
    {"BehpardakhtWay3",
     u"TranslateResultButton3",
     "R_BehPardakht",
     {{u"ResponseLabeledEdit", "Response_Code"},
      {u"S_Tedit", "Transaction_SN"},
      {u"M_TEdit", "Amount"},
      {u"SS_TEdit", "RRN"},
      {u"DT_Edit", "Trans_Date"},
      {u"ST_Edit", "Terminal_ID"},
      {u"SC_Edit", "Card_Number"},
      {u"T_TEdit", "Trans_Time"},
      {u"SH_Edit", "Shomare_Hesab"},
      {u"PaygiryEdit", "Trace_Number"}},
     {},
     {}},
    {"IranKish",
     u"IrankishResultButton",
     "R_IranKish_Buy",
     {{u"P_NOEdit", "Peygiri_NO"},
      {u"RefCodeEdit", "RRN"},
      {u"ResCodeEdit", "Response_Code"},
      {u"I_S_NOEdit", "SN"},
      {u"T_DateEdit", "Transaction_Date"},
      {u"T_TimeEdit", "Transaction_Time"},
      {u"BuyAmountEdit", "Amount"},
      {u"AC_IDEdit", "Receiption_ID"},
      {u"T_NOEdit", "Terminal_ID"},
      {u"C_NOEdit", "Card_NO"}},
     {},
     {}},
    {"Arian",
     u"ArianResultButton",
     "R_Pardakht_Novin_Buy",
     {{u"ReasonCodeEdit", "Response_Code"},
      {u"ActionCodeEdit", "Action_Code"},
      {u"PRNEdit", "RRN"},
      {u"TerminalCodeEdit", "Terminal_ID"},
      {u"CardNOEdit", "Card_Number"},
      {u"TransactionTerminalEdit", "Transaction_Terminal"},
      {u"DateTimEdit", "Date_Time"},
      {u"MablagEdit", "Amount"}},
     {},
     {}},
    {"Sayan",
     u"SayanResultButton",
     "R_SayanCard_Buy",
     {{u"S_ResCodeEdit", "Response_Code"},
      {u"ReferenceNumEditsayan", "RRN"},
      {u"TraceNumbereditsayan", "Trace_Number"},
      {u"DateandtimeEditsayan", "Date_Time"}},
     {},
     {}},
    {"Asan",
     u"AsanResultButton",
     "R_AsanPardakht_Buy",
     {{u"AsanResCodeEdit", "Response_Code"},
      {u"AsanAmountEdit", "Amount"},
      {u"AsanRRNEdit", "RRN"},
      {u"AsanTraceNOEdit", "Trace_NO"},
      {u"AsanDateTimEdit", "Date_Time"},
      {u"AsanMerchantIDEdit", "Merchant_ID"},
      {u"AsanTerminalIDEdit", "Terminal_ID"},
      {u"AsanCardNOEdit", "Card_Number"},
      {u"AsanMessageIDEdit", "Message_ID"}},
     {},
     {}},
    {"NavaCo",
     u"NavacoTransResButton",
     "R_NavaCo",
     {{u"NavacoR_Trans_Code_Edit", "NavacoR_Trans_Code"},
      {u"NavacoR_STAN_Edit", "NavacoR_STAN"},
      {u"NavacoR_RRN_Edit", "NavacoR_RRN"},
      {u"NavacoR_Terminal_Edit", "NavacoR_Terminal"},
      {u"NavacoR_Merchant_Edit", "NavacoR_Merchant"},
      {u"NavacoR_PAN_Edit", "NavacoR_PAN"},
      {u"NavacoR_Amount_Edit", "NavacoR_Amount"},
      {u"NavacoR_Dat_Edit", "NavacoR_Dat"},
      {u"NavacoR_Tim_Edit", "NavacoR_Tim"},
      {u"NavacoR_transactionStatus_Edit", "NavacoR_transactionStatus"}},
     {},
     {},
     u"NavacoResEdit"},
    {"Mabna",
     u"MabnaTRResButton",
     "R_Mabna_Card",
     {{u"MabnaBankEdit", "Application_Name"},
      {u"MabnaTTEdit", "Message_Type"},
      {u"MabnaRCEdit", "ApplicationResponse_Code"},
      {u"MabnaCREdit", "Switch_Response_code"},
      {u"MabnaRTNOEdit", "Terminal_ID"},
      {u"MabnaR_AmountEdit", "Amount"},
      {u"MabnaTNOEdit", "STAN"},
      {u"MabnaCardEdit", "Primary_Account_Number"},
      {u"MabnaTimEdit", "Time_Local_Trans"},
      {u"MabnaDateEdit", "Date_Local_Trans"},
      {u"MabnaRRNEdit", "System_Trace_Number"},
      {u"MabnaACEdit", "Approval_Code"},
      {u"MabnaPosSEdit", "Pos_Serial"}},
     {},
     {}},
    {"Companies",
     u"ResultButton",
     "POS_Response",
     {{u"CompResponseLabeledEdit", "Response_Code"},
      {u"CompCardNumberLabeledEdit", "Card_Number"},
      {u"CompActionCodeLabeledEdit", "Action_Code"},
      {u"CompRRNLabeledEdit", "RRN"},
      {u"CompTraceLabeledEdit", "Trace_NO"},
      {u"TerminalIDLabeledEdit", "Terminal_ID"},
      {u"CompSNLabeledEdit", "S_N"}},
     {},
     {}},
};

// Test names come from the mapping names.
INSTANTIATE_TEST_SUITE_P(Tab, Results, testing::ValuesIn(kMappings),
                         [](const testing::TestParamInfo<Mapping>& i) {
                           return std::string(i.param.name);
                         });

// --- The purchase pattern on every purchase button ----------------------------------

struct PurchaseCase {
  // Test name and printed parameter.
  const char* name;
  // The purchase button clicked.
  const char16_t* button;
  // The purchase method it must call first.
  const char* member;
  const char16_t* off;         // the button off during the call
  const char16_t* stays;       // a buy button of the tab that stays on (none: null)
  const char* result;          // the result method on True
  const char16_t* resultEdit;  // an edit the result fills
  const char16_t* cancel;      // its "Cancel Wait"
  // The method the cancel button calls; it must come between the purchase and its result in the
  // call order.
  const char* cancelMember;
  const char16_t* number;  // a number input, to make not a number (none: null)
};

// Prints the case as its name in gtest output.
void PrintTo(const PurchaseCase& p, std::ostream* os) { *os << p.name; }

class Purchases : public Tabs, public testing::WithParamInterface<PurchaseCase> {};

// One case covers five ends of a purchase in turn: True, False, a failing HRESULT, a non-numeric
// input, and a wait ended by the tab's "Cancel Wait".
TEST_P(Purchases, OffDuringTheCallResultOnTrueFailureBoxOnFalseBackOnAfterEveryEnd) {
  const PurchaseCase& p = GetParam();
  ASSERT_TRUE(StartForm());
  // Without a chosen company POS_Send would go out with company 0.
  Do(Chosen(u"CompRadioGroup", 4));  // the all-companies tab sends to company 5

  // True: the result, before the button comes back on.
  bool offDuring = false, staysOn = true, offInResult = false;
  // The status panel as seen from inside the purchase call.
  std::u16string statusDuring;
  // `during` runs inside the fake's purchase call, so it sees the form while the call is still in
  // progress.
  Set(p.member).during = [&] {
    offDuring = !C(p.off).Enabled();
    // staysOn starts true so cases without a second buy button pass trivially.
    if (p.stays) staysOn = C(p.stays).Enabled();
    statusDuring = Form().Form().Status();
  };
  // Checks that the result is fetched while the button is still off, i.e. before it is turned back
  // on.
  Set(p.result).during = [&] { offInResult = !C(p.off).Enabled(); };
  Set(p.result).text = u"تراکنش با موفقيت انجام شد";
  // Marks where this click's calls start, so earlier calls are dropped from the comparison below.
  std::size_t mark = Pos().calls.size();
  UserClick(p.button);
  std::vector<std::string> names = Pos().Names();
  names.erase(names.begin(), names.begin() + static_cast<long>(mark));
  // Exactly the purchase and then its result, and nothing else.
  EXPECT_THAT(names, ElementsAre(p.member, p.result));
  EXPECT_TRUE(offDuring);
  EXPECT_TRUE(staysOn);
  EXPECT_EQ(statusDuring, kWaitText);
  EXPECT_TRUE(offInResult);
  // p.off and p.button differ for ParsianBuy2 and BehpardakhtBuy2, so both are checked back on.
  EXPECT_TRUE(C(p.off).Enabled());
  EXPECT_TRUE(C(p.button).Enabled());
  EXPECT_EQ(Form().Form().Status(), u"تراکنش با موفقيت انجام شد");
  // The result method filled at least this edit.
  EXPECT_NE(Text(p.resultEdit), u"");
  EXPECT_TRUE(Boxes().empty());

  // False: the failure box, no result, the wait text stays.
  Set(p.member).result = VARIANT_FALSE;
  // Pre-filled so the check below shows the result method was not called after False.
  Type(p.resultEdit, u"earlier");
  mark = Pos().calls.size();
  UserClick(p.button);
  // Only the purchase: no result call follows a False.
  EXPECT_EQ(Pos().calls.size(), mark + 1);
  EXPECT_THAT(BoxTexts(), ElementsAre(U8(kFailureText)));
  // The wait text set before the call is left in place on False.
  EXPECT_EQ(Form().Form().Status(), kWaitText);
  EXPECT_EQ(Text(p.resultEdit), u"earlier");
  EXPECT_TRUE(C(p.off).Enabled());

  // A failing call: the control's text.
  Boxes().clear();
  // A failing HRESULT with an error text: the form shows that text in a box instead of the failure
  // text.
  Set(p.member).fail = E_INVALIDARG;
  Set(p.member).errorText = u"Not in this build";
  UserClick(p.button);
  EXPECT_THAT(BoxTexts(), ElementsAre("Not in this build"));
  EXPECT_TRUE(C(p.off).Enabled());
  // Reset so the sections below reach the control again.
  Set(p.member).fail = S_OK;

  // Not a number: stopped before the call.
  if (p.number) {
    Boxes().clear();
    // "12a" cannot parse as an integer, so the form stops before calling the control.
    Type(p.number, u"12a");
    mark = Pos().calls.size();
    UserClick(p.button);
    // No call was made at all.
    EXPECT_EQ(Pos().calls.size(), mark);
    EXPECT_THAT(BoxTexts(), ElementsAre("'12a' is not a valid integer value"));
    EXPECT_TRUE(C(p.off).Enabled());
    // A valid number again so the cancel section below reaches the purchase call.
    Type(p.number, u"1");
  }

  // Its "Cancel Wait" ends the wait, from inside it; True then shows the result.
  Boxes().clear();
  // Back to True after the False section above.
  Set(p.member).result = VARIANT_TRUE;
  // The fake's purchase does not return until its cancel arrives, as the expected order purchase,
  // cancel, result shows.
  Set(p.member).waitForCancel = true;
  bool cancelOn = false;
  Set(p.member).during = [&] {
    // Queued 10 ms ahead on the message loop, which keeps running while the purchase call waits,
    // so the click lands during the wait.
    After(10, [&] {
      // The cancel button must be enabled during the wait for the cashier to reach it.
      cancelOn = C(p.cancel).Enabled();
      UserClick(p.cancel);
    });
  };
  // The result after a cancel carries the "Cancel Wait" text, which must reach panel 0.
  Set(p.result).text = kCancelWaitText;
  mark = Pos().calls.size();
  UserClick(p.button);
  names = Pos().Names();
  names.erase(names.begin(), names.begin() + static_cast<long>(mark));
  // The cancel comes from inside the purchase, so it sits between the purchase and its result.
  EXPECT_THAT(names, ElementsAre(p.member, p.cancelMember, p.result));
  EXPECT_TRUE(cancelOn);
  EXPECT_EQ(Form().Form().Status(), kCancelWaitText);
  EXPECT_TRUE(C(p.off).Enabled());
  EXPECT_TRUE(Boxes().empty());
}

// `number` is null for NavaCo and Companies, whose amounts go as texts per the wiring table;
// `stays` is null where the tab has a single buy button.
const PurchaseCase kPurchaseCases[] = {
    {"Saman", u"Saman", "SamanKish_Buy2", u"Saman", nullptr, "R_Samankish_Buy", u"SNEdit",
     u"SamanCancelButton", "Saman_Cancel", u"DeviceNumberEdit1"},
    {"FanAva", u"FanavaTransactionButton", "Fanava_Buy", u"FanavaTransactionButton", nullptr,
     "R_Fanava_Buy", u"FanavaReasonCodeEdit", u"FanavaCancelButton", "FanAva_Cancel",
     u"FanAVAInvoiceNOEdit"},
    {"Parsian", u"ParsianBuyButton", "Parsian_Buy", u"ParsianBuyButton", u"Button2",
     "R_Parsian_Buy2", u"ParsianREEdit", u"ParsianCancelButton", "Parsian_Cancel",
     u"ParsianFactorEdit"},
    // The second buy button turns the first off, not itself.
    {"ParsianBuy2", u"Button2", "Parsian_Buy2", u"ParsianBuyButton", u"Button2", "R_Parsian_Buy2",
     u"ParsianREEdit", u"ParsianCancelButton", "Parsian_Cancel", u"ParsianAmountEdit"},
    {"Pasargad", u"PasargadBuyButton", "Pasargad_Buy", u"PasargadBuyButton", nullptr,
     "R_Pasargad_Buy", u"vaziat", u"PasargadCancelButton", "Pasargad_Cancel",
     u"DarkhastLabeledEdit"},
    // Both Behpardakht buys end with way 3.
    {"Behpardakht", u"BehTransButton", "Behpardakht_Buy", u"BehTransButton", u"BehTransButton2",
     "R_BehPardakht", u"PaygiryEdit", u"BehPardakhtCancelButton", "BehPardakht_Cancel",
     u"VarizIDEdit"},
    {"BehpardakhtBuy2", u"BehTransButton2", "Behpardakht_Buy2", u"BehTransButton",
     u"BehTransButton2", "R_BehPardakht", u"PaygiryEdit", u"BehPardakhtCancelButton",
     "BehPardakht_Cancel", u"DeviceNumberEdit1"},
    {"IranKish", u"IrankishButton", "IranKish_Buy", u"IrankishButton", nullptr, "R_IranKish_Buy",
     u"ResCodeEdit", u"IranCancelButton", "IranKish_Cancel", u"Buy_dataEdit"},
    {"Arian", u"ArianBuyButton", "PardakhtNovinArian", u"ArianBuyButton", nullptr,
     "R_Pardakht_Novin_Buy", u"ReasonCodeEdit", u"PardakhtNovinButton", "PardakhtNovin_Cancel",
     u"PardkhtnovinEditEdit"},
    // Sayan's result is fetched before its button comes back on.
    {"Sayan", u"SayanBuyButton", "Sayan_Buy", u"SayanBuyButton", nullptr, "R_SayanCard_Buy",
     u"S_ResCodeEdit", u"CancelTransactionButton", "Sayan_Cancel", u"mablageditsayan"},
    {"Asan", u"AsanBuyButton", "Asanpardakht_Buy", u"AsanBuyButton", nullptr, "R_AsanPardakht_Buy",
     u"AsanResCodeEdit", u"AsanCancelButton", "Asan_Cancel", u"AsanM_IDEdit"},
    {"NavaCo", u"NavacoTransButton", "NavaCo", u"NavacoTransButton", nullptr, "R_NavaCo",
     u"NavacoResEdit", u"CancelWaitButton", "Navaco_Cancel", nullptr},
    {"Mabna", u"MabnaSendButton", "Mabna_Card", u"MabnaSendButton", nullptr, "R_Mabna_Card",
     u"MabnaRCEdit", u"CancelSendButton", "Mabna_Cancel", u"mabatracenoedit"},
    {"Companies", u"CompBuyButton", "POS_Send", u"CompBuyButton", nullptr, "POS_Response",
     u"CompResponseLabeledEdit", u"CompButton", "Cancel_Wait", nullptr},
};

// Test names come from the case names.
INSTANTIATE_TEST_SUITE_P(Tab, Purchases, testing::ValuesIn(kPurchaseCases),
                         [](const testing::TestParamInfo<PurchaseCase>& i) {
                           return std::string(i.param.name);
                         });

// The hardware cancel calls the control at once, even in the middle of a purchase, and changes
// neither the status nor any button's state.
TEST_F(Tabs, PasargadsTerminalCancelRunsAtOnceInAWaitShowingAndTurningOffNothing) {
  ASSERT_TRUE(StartForm());
  // A False result would show a box if the form read it; the empty Boxes() below shows it does
  // not.
  Set("Pasargad_Cancel_Transaction").result = VARIANT_FALSE;  // not looked at
  std::u16string statusAfter;
  bool buyOff = false, cancelOn = false;
  // Kept by reference so both fields apply to the same behaviour.
  Behaviour& wait = Set("Pasargad_Buy");
  wait.waitForCancel = true;
  wait.during = [&] {
    After(10, [&] {
      // Clicked while Pasargad_Buy is still waiting.
      UserClick(u"HardwareCancelButton");
      // Read straight after the click: still the wait text, so the hardware cancel shows nothing.
      statusAfter = Form().Form().Status();
      // The buy button stays off and the hardware cancel stays on during the wait.
      buyOff = !C(u"PasargadBuyButton").Enabled();
      cancelOn = C(u"HardwareCancelButton").Enabled();
      // The tab's "Cancel Wait" is what ends the wait, so the outer buy click can return.
      UserClick(u"PasargadCancelButton");
    });
  };
  // Some text for the result the form fetches after the cancelled purchase.
  Set("R_Pasargad_Buy").text = u"لغو شد";
  UserClick(u"PasargadBuyButton");
  // Exactly one hardware cancel call, made from inside the wait.
  EXPECT_EQ(Pos().CallsOf("Pasargad_Cancel_Transaction").size(), 1u);
  EXPECT_EQ(statusAfter, kWaitText);
  EXPECT_TRUE(buyOff);
  EXPECT_TRUE(cancelOn);
  EXPECT_TRUE(Boxes().empty());
  // Idle, too: nothing shown, no wait text.
  Form().Form().SetStatus(u"before");
  // Clicked with no purchase running: still one call to the control, and the status untouched.
  UserClick(u"HardwareCancelButton");
  // "before" survives, so the idle click writes no wait text.
  EXPECT_EQ(Form().Form().Status(), u"before");
  EXPECT_TRUE(Boxes().empty());
}

// --- The all-companies tab: which company is asked -----------------------------------

TEST_F(Tabs, ACompanyPurchasesResultIsAskedForItsCompanyAndAClickForTheCurrentOne) {
  // A company chosen during a purchase changes what later clicks ask for, but not the purchase
  // already sent.
  ASSERT_TRUE(StartForm());
  Do(Chosen(u"CompRadioGroup", 4));  // Fan Ava, 5
  // The selection changes while POS_Send is still inside the call.
  Set("POS_Send").during = [&] {
    Do(Chosen(u"CompRadioGroup", 8));
  };  // Asan Pardakht, 9, meanwhile
  UserClick(u"CompBuyButton");
  // POS_Send takes the company as a text and POS_Response takes it as a number; both must be the 5
  // the purchase was sent for.
  EXPECT_EQ(Last("POS_Send").Arg("POS_Company")->text, u"5");
  EXPECT_EQ(Last("POS_Response").Arg("Company")->number, 5);
  // The choice made mid-call still took effect on the form.
  EXPECT_EQ(Text(u"CompindxEdit"), u"9");
  // A click on the result button: the company chosen now.
  UserClick(u"ResultButton");
  // A plain click on the result button asks for the company selected now.
  EXPECT_EQ(Last("POS_Response").Arg("Company")->number, 9);
  UserClick(u"CompButton");
  // "Cancel Wait" likewise uses the current selection.
  EXPECT_EQ(Last("Cancel_Wait").Arg("Company")->number, 9);
}

TEST_F(Tabs, ClosingDuringACompanyPurchaseCancelsTheCompanyItWasSentTo) {
  // Closing the window during a company purchase cancels the company the purchase was sent to, not
  // the one selected by then.
  ASSERT_TRUE(StartForm());
  Do(Chosen(u"CompRadioGroup", 2));  // Saman Kish, 3
  // Kept so IsWindow can be checked after the form is gone.
  HWND window = Form().Window();
  Behaviour& wait = Set("POS_Send");
  wait.waitForCancel = true;
  wait.during = [&] {
    After(10, [&] {
      // Choosing 7 before the close is what tells the sent-for company apart from the selected
      // one.
      Do(Chosen(u"CompRadioGroup", 6));  // Behpardakht, 7
      ::SendMessageW(window, WM_CLOSE, 0, 0);
    });
  };
  UserClick(u"CompBuyButton");
  // A single Cancel_Wait, for company 3, the one the purchase was sent to.
  ASSERT_EQ(Pos().CallsOf("Cancel_Wait").size(), 1u);
  EXPECT_EQ(Pos().CallsOf("Cancel_Wait")[0].Arg("Company")->number, 3);
  // No result is fetched for a purchase ended by the close.
  EXPECT_TRUE(Pos().CallsOf("POS_Response").empty());
  // The window is destroyed once the purchase has returned.
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_TRUE(Boxes().empty());
  // Messages still queued from the close run here, inside the test.
  PumpQueued();
}

// --- The form read back from its windows ---------------------------------------------

std::u16string ClassOf(HWND w) {
  // Zero-initialised so a failed GetClassNameW gives an empty name; 64 wide characters hold the
  // class names compared below.
  wchar_t cls[64] = {};
  ::GetClassNameW(w, cls, 64);
  // wchar_t is 16 bits on Windows, so the buffer reads directly as char16_t.
  std::u16string s(reinterpret_cast<const char16_t*>(cls));
  // Only ASCII letters are upper-cased, so "RichEdit20W" becomes "RICHEDIT20W" and comparisons
  // ignore the class name's case.
  for (char16_t& c : s)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return s;
}

// The window's style bits, masked below to read a button, edit or combo box type.
LONG_PTR Style(HWND w) { return ::GetWindowLongPtrW(w, GWL_STYLE); }
// True when the window has right-to-left reading order set.
bool Rtl(HWND w) { return (::GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_RTLREADING) != 0; }

// A rich edit's face comes from its default character format; any other window's comes from the
// font it answers WM_GETFONT with, and no font leaves `lf` zeroed so the face reads empty.
std::u16string FaceOf(HWND w) {
  // rfind at position 0 is a starts-with test, so it matches whatever version suffix the class
  // has.
  if (ClassOf(w).rfind(u"RICHEDIT", 0) == 0) {
    CHARFORMAT2W cf{};
    // EM_GETCHARFORMAT needs cbSize to know which structure version to fill.
    cf.cbSize = sizeof(cf);
    ::SendMessageW(w, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
    // The returned face is read up to its terminating zero.
    return reinterpret_cast<const char16_t*>(cf.szFaceName);
  }
  LOGFONTW lf{};
  if (HFONT f = reinterpret_cast<HFONT>(::SendMessageW(w, WM_GETFONT, 0, 0)))
    ::GetObjectW(f, sizeof(lf), &lf);
  return reinterpret_cast<const char16_t*>(lf.lfFaceName);
}

// Only a font whose face, character set and height all match passes; lfHeight -11 is the character
// height 8 points give at 96 DPI (8 × 96 / 72 ≈ 10.67, rounded to 11).
bool Tahoma8Arabic(HWND w) {
  LOGFONTW lf{};
  HFONT f = reinterpret_cast<HFONT>(::SendMessageW(w, WM_GETFONT, 0, 0));
  // A window with no font, or a font whose description cannot be read, fails.
  if (!f || !::GetObjectW(f, sizeof(lf), &lf)) return false;
  return std::wstring(lf.lfFaceName) == L"Tahoma" && lf.lfCharSet == ARABIC_CHARSET &&
         lf.lfHeight == -11;
}

// Splits on '\n' only; an empty text gives no items, "a\nb" gives {"a", "b"}, and "a\n" gives
// {"a", ""}.
std::vector<std::u16string> Split(std::u16string_view s) {
  std::vector<std::u16string> out;
  if (s.empty()) return out;
  // Each round takes the text up to the next '\n'; at npos substr takes the rest and the loop
  // ends.
  for (;;) {
    const std::size_t at = s.find(u'\n');
    out.emplace_back(s.substr(0, at));
    if (at == std::u16string_view::npos) return out;
    s.remove_prefix(at + 1);
  }
}

// An empty text does not count as digits; only ASCII 0–9 qualify.
bool IsDigits(std::u16string_view s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// Each described component must exist once with its kind, place, direction, window class, text and
// font; afterwards, no component on the form may be left undescribed.
TEST_F(Tabs, EveryComponentReadsBackFromItsWindowsAsDescribed) {
  ASSERT_TRUE(StartForm(false));  // as it stands before the start-up clicks
  // Names already seen, used to reject duplicates here and undescribed components afterwards.
  std::set<std::u16string> described;
  for (const PartComponent& d : PartComponents()) {
    SCOPED_TRACE(U8(d.name));
    // insert reports false for a name already present.
    ASSERT_TRUE(described.insert(d.name).second) << "described twice";
    // Looked up by name among the form's components.
    orvalin::ui::Component* c = Form().Find(d.name);
    ASSERT_TRUE(c) << "not on the form";
    // The kind recorded on the form must match the description.
    EXPECT_EQ(c->row.kind, d.kind);
    // Every described component must have a window.
    HWND w = c->Window();
    ASSERT_TRUE(w);
    // Where it is: its box, else its page, else the form.
    HWND parent = ::GetParent(w);
    // A non-empty box name puts the window inside that box; the box itself sits on its page, or on
    // the form when no page is named.
    if (*d.box) {
      EXPECT_EQ(parent, C(d.box).Window());
      EXPECT_EQ(::GetParent(parent), *d.page ? C(d.page).Window() : Form().Window());
    } else if (*d.page) {
      EXPECT_EQ(parent, C(d.page).Window());
    } else if (d.kind == Kind::TabSheet) {
      // Tab sheets without a box or page belong to the page control.
      EXPECT_EQ(parent, C(u"PageControl1").Window());
    } else {
      EXPECT_EQ(parent, Form().Window());
    }
    // Direction is not checked for the control site, page control, status bar and tab sheets.
    if (d.kind != Kind::ControlSite && d.kind != Kind::PageControl && d.kind != Kind::StatusBar &&
        d.kind != Kind::TabSheet) {
      EXPECT_EQ(Rtl(w), d.rightToLeft) << "direction";
    }
    // The window's own text, compared below per kind.
    const std::u16string text = orvalin::ui::WindowText(w);
    switch (d.kind) {
      case Kind::GroupBox:
      case Kind::TabSheet:
      case Kind::Label:
      case Kind::Button:
        // Group boxes and tab sheets have window classes of their own; labels are STATIC and
        // buttons are BUTTON.
        EXPECT_EQ(ClassOf(w), d.kind == Kind::GroupBox   ? u"TGROUPBOX"
                              : d.kind == Kind::TabSheet ? u"TTABSHEET"
                              : d.kind == Kind::Label    ? u"STATIC"
                                                         : u"BUTTON");
        EXPECT_EQ(text, d.text);
        // Tab sheets are exempt from the font check; every other kind in this group must use
        // Tahoma 8 with the Arabic character set.
        if (d.kind != Kind::TabSheet) {
          EXPECT_TRUE(Tahoma8Arabic(w));
        }
        if (d.kind == Kind::Button) {
          // A plain push button, enabled before any start-up clicks.
          EXPECT_EQ(Style(w) & BS_TYPEMASK, BS_PUSHBUTTON);
          EXPECT_TRUE(::IsWindowEnabled(w));
        }
        break;
      case Kind::Edit:
      case Kind::RichEdit: {
        // Plain edits are single-line EDIT windows.
        if (d.kind == Kind::Edit) {
          EXPECT_EQ(ClassOf(w), u"EDIT");
          EXPECT_FALSE(Style(w) & ES_MULTILINE);
        } else {
          // Any rich edit version is accepted; the class is printed on failure.
          EXPECT_EQ(ClassOf(w).rfind(u"RICHEDIT", 0), 0u) << U8(ClassOf(w));
        }
        // A non-empty described text means the edit has a label showing that text, right-to-left
        // exactly when the text is Persian.
        if (*d.text) {
          ASSERT_TRUE(c->LabelWindow()) << "no label";
          EXPECT_EQ(orvalin::ui::WindowText(c->LabelWindow()), d.text);
          EXPECT_TRUE(Tahoma8Arabic(c->LabelWindow()));
          EXPECT_EQ(Rtl(c->LabelWindow()), orvalin::ui::IsPersian(d.text));
        } else {
          // An edit described without text must have no label.
          EXPECT_FALSE(c->LabelWindow());
        }
        // A digits count means the value is generated: only its length and that every character is
        // a digit are checked.
        if (d.digits) {
          EXPECT_TRUE(IsDigits(text)) << U8(text);
          EXPECT_EQ(text.size(), static_cast<std::size_t>(d.digits));
        } else {
          // Otherwise the value is exact.
          EXPECT_EQ(text, d.value);
        }
        const LRESULT limit = ::SendMessageW(w, EM_GETLIMITTEXT, 0, 0);
        // An explicit limit must match; otherwise at least the edit control's default of 30,000
        // characters.
        if (d.limit)
          EXPECT_EQ(limit, d.limit);
        else
          EXPECT_GE(limit, 30000);
        // The password style must match the description both ways.
        EXPECT_EQ((Style(w) & ES_PASSWORD) != 0, d.password);
        if (d.password) {
          // A password edit must also mask with a non-zero character.
          EXPECT_NE(::SendMessageW(w, EM_GETPASSWORDCHAR, 0, 0), 0);
        }
        // Edits and rich edits use MS Sans Serif, unlike labels and buttons.
        EXPECT_EQ(FaceOf(w), u"MS Sans Serif");
        break;
      }
      case Kind::Memo:
        // A memo is a multi-line, right-aligned EDIT.
        EXPECT_EQ(ClassOf(w), u"EDIT");
        EXPECT_TRUE(Style(w) & ES_MULTILINE);
        EXPECT_TRUE(Style(w) & ES_RIGHT);
        {
          std::u16string lines;
          // A multi-line edit holds its line breaks as CR LF, so items "a\nb" must read back as
          // "a\r\nb".
          for (const std::u16string& l : Split(d.items))
            lines += (lines.empty() ? u"" : u"\r\n") + l;
          EXPECT_EQ(text, lines);
        }
        break;
      case Kind::ComboBox:
      case Kind::EditComboBox: {
        // Both combo kinds share the COMBOBOX class.
        EXPECT_EQ(ClassOf(w), u"COMBOBOX");
        // The low two style bits hold the combo type, so a drop-down list must be CBS_DROPDOWNLIST
        // and an editable one CBS_DROPDOWN.
        EXPECT_EQ(Style(w) & 3, d.kind == Kind::ComboBox ? CBS_DROPDOWNLIST : CBS_DROPDOWN);
        const std::vector<std::u16string> items = Split(d.items);
        // A count mismatch stops this component, since the loop below indexes `items`.
        ASSERT_EQ(c->ItemCount(), static_cast<int>(items.size()));
        int selected = -1;
        for (int i = 0; i < c->ItemCount(); ++i) {
          EXPECT_EQ(c->Item(i), items[static_cast<std::size_t>(i)]);
          // The first item equal to the default is the one expected selected; a later duplicate is
          // ignored.
          if (items[static_cast<std::size_t>(i)] == d.value && selected < 0) selected = i;
        }
        // A default matching no item is a description error and stops this component.
        ASSERT_GE(selected, 0) << "the default is no item";
        // The selection is read from the window, not from the wrapper.
        EXPECT_EQ(::SendMessageW(w, CB_GETCURSEL, 0, 0), selected);
        if (d.kind == Kind::EditComboBox) {
          // An editable combo's edit must also show the default text.
          EXPECT_EQ(text, d.value);
        }
        EXPECT_EQ(FaceOf(w), u"MS Sans Serif");
        break;
      }
      case Kind::RadioGroup: {
        // The group's caption is its window text; its items are separate radio button windows.
        EXPECT_EQ(ClassOf(w), u"TRADIOGROUP");
        EXPECT_EQ(text, d.text);
        const std::vector<std::u16string> items = Split(d.items);
        ASSERT_EQ(c->Buttons().size(), items.size());
        // Distinct left edges give the column count: twelve buttons laid out in two columns give
        // two values.
        std::set<LONG> lefts;
        int checked = -1;
        for (std::size_t i = 0; i < items.size(); ++i) {
          HWND b = c->Buttons()[i];
          EXPECT_EQ(orvalin::ui::WindowText(b), items[i]);
          EXPECT_EQ(Style(b) & BS_TYPEMASK, BS_AUTORADIOBUTTON);
          EXPECT_TRUE(Tahoma8Arabic(b));
          // Records which button is checked; with more than one, the last wins.
          if (::SendMessageW(b, BM_GETCHECK, 0, 0) == BST_CHECKED) checked = static_cast<int>(i);
          RECT r{};
          ::GetWindowRect(b, &r);
          lefts.insert(r.left);
        }
        // The described column count must equal the number of distinct left edges.
        EXPECT_EQ(static_cast<int>(lefts.size()), d.columns);
        int want = -1;
        // An empty default leaves want at -1, so no button may be checked.
        for (std::size_t i = 0; i < items.size(); ++i)
          if (*d.value && items[i] == d.value) want = static_cast<int>(i);
        EXPECT_EQ(checked, want);
        break;
      }
      case Kind::StatusBar:
        EXPECT_EQ(ClassOf(w), u"MSCTLS_STATUSBAR32");
        // With wParam 0, SB_GETPARTS returns the number of parts: a single panel.
        EXPECT_EQ(::SendMessageW(w, SB_GETPARTS, 0, 0), 1);
        break;
      case Kind::PageControl:
        EXPECT_EQ(ClassOf(w), u"SYSTABCONTROL32");
        // The page control holds 13 tabs.
        EXPECT_EQ(::SendMessageW(w, TCM_GETITEMCOUNT, 0, 0), 13);
        break;
      case Kind::ControlSite:
        // The control site's window is the hosted control's own window.
        EXPECT_EQ(w, Form().Host()->Window());
        break;
    }
  }
  // Nothing on the form that is not described.
  for (const auto& c : Form().Form().Components())
    EXPECT_TRUE(described.count(std::u16string(c->row.name)))
        << U8(c->row.name) << " is not described";
}

// The IranKish tab's identifiers and the all-companies tab's settings start with the same values.
TEST_F(Tabs, OurIdDefaultsAreTheSameOnTheIranKishAndAllCompaniesTabs) {
  ASSERT_TRUE(StartForm());
  EXPECT_EQ(Text(u"S_NOEdit"), Text(u"ir_kish_SerialNO"));
  EXPECT_EQ(Text(u"T_IDEdit"), Text(u"ir_kish_TerminalID"));
  EXPECT_EQ(Text(u"Acept_IDEdit"), Text(u"ir_kish_ReceiptionID"));
  // The Mabna terminal number defaults to eight characters.
  EXPECT_EQ(Text(u"MabnaTNEdit").size(), 8u);
}

// Every fixed text of the form and of the host goes to Windows-1256 and back unchanged.
TEST(FixedTexts, EncodeToWindows1256WithoutLoss) {
  // True when the text converts to code page 1256 and back unchanged; WC_NO_BEST_FIT_CHARS makes
  // an unmappable character turn into the default character and set usedDefault instead of
  // becoming a lookalike.
  auto roundTrips = [](std::u16string_view s) {
    // An empty text returns true early, since the conversion functions fail on a length of 0.
    if (s.empty()) return true;
    const auto* w = reinterpret_cast<const wchar_t*>(s.data());
    const int n = static_cast<int>(s.size());
    BOOL usedDefault = FALSE;
    // A first call with no buffer returns the byte count needed.
    const int bytes =
        ::WideCharToMultiByte(1256, WC_NO_BEST_FIT_CHARS, w, n, nullptr, 0, nullptr, &usedDefault);
    // Zero bytes or any replaced character already fails the round trip.
    if (bytes <= 0 || usedDefault) return false;
    std::string narrow(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(1256, WC_NO_BEST_FIT_CHARS, w, n, narrow.data(), bytes, nullptr,
                          &usedDefault);
    // One extra character of room; m must still come out equal to n.
    std::wstring back(static_cast<std::size_t>(n) + 1, L'\0');
    // MB_ERR_INVALID_CHARS makes an invalid byte fail the conversion instead of being replaced.
    const int m =
        ::MultiByteToWideChar(1256, MB_ERR_INVALID_CHARS, narrow.data(), bytes, back.data(), n + 1);
    // The text must come back with the same length and the same characters.
    return !usedDefault && m == n &&
           std::u16string_view(reinterpret_cast<const char16_t*>(back.data()), m) == s;
  };
  // Counts the non-empty described texts, to show the loop actually read the descriptions.
  int texts = 0;
  for (const PartComponent& d : PartComponents()) {
    // Each component's text, value and items are all checked.
    for (const char16_t* t : {d.text, d.value, d.items}) {
      EXPECT_TRUE(roundTrips(t)) << U8(d.name) << ": " << U8(t);
      // Empty strings round-trip trivially and are not counted.
      texts += *t ? 1 : 0;
    }
  }
  // The form's own tables are checked as well as the test descriptions.
  for (const orvalin::Tables* t : orvalin::FormTables())
    for (const orvalin::ui::ComponentRow& r : t->components)
      for (std::u16string_view s : {r.text, r.value, r.items})
        EXPECT_TRUE(roundTrips(s)) << U8(r.name);
  // The host's wait and failure texts and the main form's caption must also fit the code page.
  for (std::u16string_view s :
       {orvalin::kWaitText, orvalin::kFailureText, orvalin::MainForm::kCaption})
    EXPECT_TRUE(roundTrips(s)) << U8(s);
  // More than 300 non-empty texts, so an empty description list cannot pass unnoticed.
  EXPECT_GT(texts, 300);
  // And a text outside the page is caught.
  EXPECT_TRUE(roundTrips(u"\u0698\u06A9\u064A"));
  // A character the code page lacks must be rejected, showing roundTrips can fail.
  EXPECT_FALSE(roundTrips(u"\u0915"));
}

}  // namespace
}  // namespace qz::win32::test
