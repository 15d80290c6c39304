// Orvalin's form hosted in process over the recording fake of the control
// (tests/win/orvalin/recording_pos.h): how it creates and starts the
// control, the device panel, the port speeds, the purchase and result
// patterns over tab 1's rows, numbers at the edges of their parameters,
// closing during a wait, a program without its control, the binding's
// slots, the tables and the layout at 96 and 144 pixels per inch.
#include <windows.h>
#include <ole2.h>
#include <commctrl.h>

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "control/exchange/exchange_types.h"
#include "sample/binding/binding.h"
#include "sample/host/main_form.h"
#include "tests/win/orvalin/geometry.h"
#include "tests/win/orvalin/host_fixture.h"
#include "tests/win/orvalin/recording_pos.h"
#include "win32/text.h"

namespace qz::win32::test {
namespace {

using orvalin::kFailureText;
using orvalin::kWaitText;
using testing::ElementsAre;

// Drives the hosted main form end to end. The Host fixture starts the form over a recording fake,
// and simulated typing, picking and clicking reach the form's handlers. Each test then reads the
// fake's ordered call log, the edit texts, the status text and the message boxes the form raised.
// Host adds helpers that slice that log from a mark and fetch a member's single recorded call. Two
// parameterized suites, Pattern and Range, run one test body over tables of purchase outcomes and
// edge numbers. A last block builds a small form from its own rows to test the component layer
// directly, and kTitle is the caption the checked boxes must carry.
constexpr char16_t kTitle[] = u"Orvalin";

// Adds log helpers over FakeControlTest. Pos() is the recording fake, whose calls vector grows by
// one entry per member invoked, so a count taken before an action marks where that action's calls
// begin.
class Host : public FakeControlTest {
 protected:
  // The calls made from now on.
  std::size_t Mark() { return Pos().calls.size(); }
  // Returns the member names recorded after mark, in call order. mark must not exceed the current
  // log size, since it is used as an iterator offset into the copied names.
  std::vector<std::string> NamesSince(std::size_t mark) {
    std::vector<std::string> names = Pos().Names();
    return std::vector<std::string>(names.begin() + static_cast<long>(mark), names.end());
  }
  // Expects exactly one call of member and returns it, or a shared empty call when there is none.
  // The returned reference is to last_, so the next Only call overwrites it. Read each result
  // before asking for another member, as the purchase test does with buy before buy2.
  const RecordedCall& Only(const std::string& member) {
    const auto calls = Pos().CallsOf(member);
    EXPECT_EQ(calls.size(), 1u) << member;
    static RecordedCall none;
    if (calls.empty()) return none;
    last_ = calls.back();
    return last_;
  }
  // Texts of the message boxes raised so far, as UTF-8, so gmock matchers can compare them with
  // plain string literals.
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> t;
    for (const ShownBox& b : Boxes()) t.push_back(U16ToUtf8(b.text));
    return t;
  }

  // Storage behind Only's result: a copy, so it outlives the local vector CallsOf hands back.
  RecordedCall last_;
};

// UTF-8 copy of a UTF-16 text, for failure labels and for comparisons with narrow strings.
std::string U8(std::u16string_view s) { return U16ToUtf8(s); }

// --- Start-up ---------------------------------------------------------------------------

TEST_F(Host, StartUpCreatesTheControlSiteFirstNewButSizedThenClicksSearchSelectAndSpeedsOnShow) {
  // Start() sets how the fake answers during start-up: one device is found, and device 1 answers
  // with this name, which the device panel edits must show after the queued clicks run.
  Start("POS_DeviceCount").result = 1;
  Start("POS_Select_Device").text = u"TALLIX HID 1";
  ASSERT_TRUE(StartForm(false));
  // Created and activated in place; nothing of IQZPOS yet, not even once
  // the window shows: the start-up clicks wait in the queue.
  ASSERT_THAT(Pos().Names(),
              ElementsAre("SetClientSite", "InitNew", "SetHostNames", "SetExtent", "DoVerb"));
  EXPECT_EQ(Pos().calls[2].Arg("app")->text, u"QZTALLIX container");
  const RecordedCall& extent = Pos().calls[3];
  // The extent goes in HIMETRIC, 2540 units per inch. At 96 pixels per inch the 265 by 51 pixel
  // site becomes MulDiv(265, 2540, 96) = 7011 by MulDiv(51, 2540, 96) = 1349.
  EXPECT_EQ(extent.Arg("cx")->number, ::MulDiv(265, 2540, 96));
  EXPECT_EQ(extent.Arg("cy")->number, ::MulDiv(51, 2540, 96));
  const RecordedCall& verb = Pos().calls[4];
  EXPECT_EQ(verb.Arg("verb")->number, OLEIVERB_INPLACEACTIVATE);
  EXPECT_EQ(verb.Arg("width")->number, 265);
  EXPECT_EQ(verb.Arg("height")->number, 51);

  // Runs the posted start-up work; before this, only the OLE set-up calls above are in the log.
  PumpQueued();
  // The control's queued report comes first, then the three clicks in order.
  std::vector<std::string> names = NamesSince(5);
  // Site rectangle updates can land between the queued calls at any point, so they are dropped
  // before the order is checked.
  std::erase(names, "SetObjectRects");
  EXPECT_THAT(names, ElementsAre("QueuedReport", "POS_Search_Devices", "POS_DeviceCount",
                                 "POS_Select_Device", "Set_Baud"));
  // Each check calls Only afresh, so each reads its own copy of the single POS_Select_Device call;
  // the index goes as a 16-bit integer.
  EXPECT_EQ(Only("POS_Select_Device").Arg("Indx")->number, 1);
  EXPECT_EQ(Only("POS_Select_Device").Arg("Indx")->vt, VT_I2);
  const RecordedCall& baud = Only("Set_Baud");
  // The three port speeds go as 32-bit integers, each at the 115200 default.
  for (const char* port : {"Port1_BaudRate", "Port2_BaudRate", "Port3_BaudRate"}) {
    EXPECT_EQ(baud.Arg(port)->vt, VT_I4);
    EXPECT_EQ(baud.Arg(port)->number, 115200) << port;
  }
  EXPECT_EQ(Text(u"NumberOfDevicesEdit"), u"1");
  EXPECT_EQ(Text(u"SelectDeviceEdit"), u"TALLIX HID 1");
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(::IsWindowVisible(Form().Window()));
  EXPECT_EQ(TextOf(Form().Window()), u"TALLIX Sample Kastrelon ltd Co.");
}

// Device selection fails with rich error text. The box shows that text with the error icon, and
// Set_Baud, the next click in the start-up queue, never runs.
TEST_F(Host, AFailingStartUpClickShowsTheControlsErrorAndSkipsTheClicksAfterIt) {
  Start("POS_Select_Device").fail = E_FAIL;
  Start("POS_Select_Device").errorText = u"No such device";
  ASSERT_TRUE(StartForm());
  EXPECT_EQ(Pos().CallsOf("Set_Baud").size(), 0u);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, u"No such device");
  EXPECT_EQ(Boxes()[0].caption, kTitle);
  EXPECT_TRUE(Boxes()[0].flags & MB_ICONERROR);
}

// --- Device panel and port speeds -----------------------------------------------------

TEST_F(Host, DevicePanelShowsWhatTheControlAnswers) {
  ASSERT_TRUE(StartForm());
  // Get_S_N's text is shown as a comma before the decimal value of each UTF-16 unit. u"1A" gives
  // ",49,65", since '1' is 49 and 'A' is 65. An empty serial clears the edit, and a single Arabic
  // letter shows its code point, 1610.
  struct Case {
    const char16_t* serial;
    const char16_t* shown;
  } cases[] = {
      {u"1A", u",49,65"},
      {u"", u""},
      {u"0123456789AB", u",48,49,50,51,52,53,54,55,56,57,65,66"},
      {u"ي", u",1610"},
  };
  for (const Case& c : cases) {
    Set("Get_S_N").text = c.serial;
    // The edit is filled first so the check proves the old text is replaced, even by an empty
    // answer.
    Type(u"SerialEdit", u"old");
    UserClick(u"SerialButton");
    EXPECT_EQ(Text(u"SerialEdit"), c.shown) << U8(c.serial);
  }

  Set("POS_DeviceCount").result = 2;
  UserClick(u"SearchDevicesButton");
  EXPECT_EQ(Text(u"NumberOfDevicesEdit"), u"2");
  // An empty device name must also overwrite the old edit text. The index sent is read from
  // DeviceNumberEdit1, so typing 2 sends Indx 2.
  Set("POS_Select_Device").text = u"";
  Type(u"DeviceNumberEdit1", u"2");
  Type(u"SelectDeviceEdit", u"old");
  UserClick(u"SelectDeviceButton");
  EXPECT_EQ(Pos().CallsOf("POS_Select_Device").back().Arg("Indx")->number, 2);
  EXPECT_EQ(Text(u"SelectDeviceEdit"), u"");
  Set("POS_Dev_INFO").text = u"TALLIX 4.1";
  UserClick(u"SendCMDButton");
  EXPECT_EQ(Text(u"SCMD_DataEdit"), u"TALLIX 4.1");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Host, PortSpeedsGoAsPort1To3AndAnEmptySpeedSendsNothing) {
  ASSERT_TRUE(StartForm());
  // Each speed list has eleven items and the last is empty; picking that item makes the conversion
  // fail before any call.
  EXPECT_EQ(C(u"Port1Edit").ItemCount(), 11);
  EXPECT_EQ(C(u"Port1Edit").Item(10), u"");
  Pick(u"Port1Edit", 0);  // 1200
  Pick(u"Port3Edit", 2);  // 4800
  std::size_t mark = Mark();
  UserClick(u"SetBaudRateBitBtn");
  ASSERT_THAT(NamesSince(mark), ElementsAre("Set_Baud"));
  const RecordedCall& baud = Pos().calls.back();
  EXPECT_EQ(baud.Arg("Port1_BaudRate")->number, 1200);
  // Port2 was not picked, so it keeps the 115200 it started with.
  EXPECT_EQ(baud.Arg("Port2_BaudRate")->number, 115200);
  EXPECT_EQ(baud.Arg("Port3_BaudRate")->number, 4800);

  Pick(u"Port3Edit", 10);  // the empty item
  mark = Mark();
  UserClick(u"SetBaudRateBitBtn");
  // One empty speed stops the whole Set_Baud call, not just that port, and the box quotes the
  // empty text.
  EXPECT_TRUE(NamesSince(mark).empty());
  EXPECT_THAT(BoxTexts(), ElementsAre("'' is not a valid integer value"));
}

// --- Purchase and result patterns ---------------------------------------------------

TEST_F(Host, PurchasesReadTheirInputsAsTheirMethodsTakeThem) {
  ASSERT_TRUE(StartForm());
  // Both purchases answer false, so neither goes on to R_Sadad_Buy and the log holds just these
  // two calls.
  Set("Sadad_Buy").result = VARIANT_FALSE;
  Set("Sadad_Buy2").result = VARIANT_FALSE;
  Type(u"SadadINEdit", u"0015");
  Pick(u"PortNOComboBox", 2);
  Type(u"DeviceNumberEdit1", u"3");
  UserClick(u"SadadButton");
  UserClick(u"Button1");
  const RecordedCall& buy = Only("Sadad_Buy");
  struct Want {
    const char* name;
    VARTYPE vt;
    long long number;
    const char16_t* text;
  };
  // Sadad_Buy converts each input to its parameter's integer type. "0015" becomes FactorNO 15 as
  // VT_I2, and PortNO 3 comes from item 2 of the port list. The untyped amount and message id give
  // 1000 and 100, and Res goes by reference.
  for (const Want& w :
       {Want{"DeviceNO", VT_I2, 3, u""}, Want{"Amount", VT_I4, 1000, u""},
        Want{"FactorNO", VT_I2, 15, u""}, Want{"MessageID", VT_I2, 100, u""},
        Want{"PortNO", VT_I2, 3, u""}, Want{"Res", VT_I2 | VT_BYREF, VARIANT_FALSE, u""}}) {
    ASSERT_TRUE(buy.Arg(w.name)) << w.name;
    EXPECT_EQ(buy.Arg(w.name)->vt, w.vt) << w.name;
    EXPECT_EQ(buy.Arg(w.name)->number, w.number) << w.name;
  }
  const RecordedCall& buy2 = Only("Sadad_Buy2");
  // Sadad_Buy2 takes the amount, invoice and message id as text, so the invoice keeps its leading
  // zeros ("0015"). The device and port stay 16-bit integers.
  for (const Want& w : {Want{"DeviceNO", VT_I2, 3, u""}, Want{"Amount", VT_BSTR, 0, u"1000"},
                        Want{"FactorNO", VT_BSTR, 0, u"0015"},
                        Want{"MessageID", VT_BSTR, 0, u"100"}, Want{"PortNO", VT_I2, 3, u""}}) {
    ASSERT_TRUE(buy2.Arg(w.name)) << w.name;
    EXPECT_EQ(buy2.Arg(w.name)->vt, w.vt) << w.name;
    EXPECT_EQ(buy2.Arg(w.name)->number, w.number) << w.name;
    EXPECT_EQ(buy2.Arg(w.name)->text, w.text) << w.name;
  }
  EXPECT_EQ(buy2.Arg("Res")->number, VARIANT_FALSE);

  // The terminal model: the selected item, from 1.
  for (int item = 0; item < 3; ++item) {
    Pick(u"Sadad_ComboBox", item);
    UserClick(u"SelectPOSModelButton");
    EXPECT_EQ(Pos().CallsOf("Sadad_POS_Type").back().Arg("POS_Type")->number, item + 1);
  }
}

// One row of the Pattern suite: which button, which purchase member, how the fake answers, and
// what the form must do next.
struct PatternCase {
  const char* name;
  const char16_t* button;
  const char* member;
  short result;  // what the purchase returns
  HRESULT fail;  // or how it fails
  const char16_t* errorText;
  const char16_t* amount;  // typed into the amount edit
  // What follows.
  bool called;        // the purchase reached the control
  bool resultCalled;  // R_Sadad_Buy followed
  const char* box;    // the one box shown; null: none
};

// Runs one test body per row of kPatternCases.
class Pattern : public Host, public testing::WithParamInterface<PatternCase> {};

// Clicks a purchase button with the fake set up from the row. The during hook runs inside the
// member's call and records the button states there, the only point where the disabled state can
// be seen.
TEST_P(Pattern, ButtonOffDuringTheCallAndBackOnAfterAnyEnd) {
  const PatternCase& p = GetParam();
  ASSERT_TRUE(StartForm());
  Type(u"SadadAmountEdit", p.amount);
  // Marks two answer edits, so a run without R_Sadad_Buy can be shown to leave them untouched.
  for (const char16_t* edit : {u"SadadResponseEdit", u"SadadTerminalIDEdit"})
    Type(edit, u"earlier");
  bool offDuring = false, otherOn = false;
  Behaviour& b = Set(p.member);
  b.result = p.result;
  b.fail = p.fail;
  b.errorText = p.errorText ? p.errorText : u"";
  // Runs while the member is in progress: the pressed button must be off, the other purchase
  // button still on, and the status must show the wait text.
  b.during = [&] {
    offDuring = !C(p.button).Enabled();
    otherOn =
        C(std::u16string_view(p.button) == u"SadadButton" ? u"Button1" : u"SadadButton").Enabled();
    EXPECT_EQ(Form().Form().Status(), kWaitText);
  };
  // When the purchase succeeds, this text of the result call becomes the status line.
  Set("R_Sadad_Buy").text = u"تراکنش با موفقيت انجام شد";
  UserClick(p.button);

  // Zero calls means the input conversion refused the amount first. The during hook never ran
  // then, so its flags are not checked.
  EXPECT_EQ(Pos().CallsOf(p.member).size(), p.called ? 1u : 0u);
  if (p.called) {
    EXPECT_TRUE(offDuring);
    EXPECT_TRUE(otherOn);
  }
  // The button is re-enabled after every outcome, including refused input and a failed call.
  EXPECT_TRUE(C(p.button).Enabled());
  EXPECT_EQ(Pos().CallsOf("R_Sadad_Buy").size(), p.resultCalled ? 1u : 0u);
  if (p.resultCalled) {
    EXPECT_EQ(Form().Form().Status(), u"تراکنش با موفقيت انجام شد");
    // Each answer edit shows its own field; the in-out texts went in null.
    const RecordedCall& r = Only("R_Sadad_Buy");
    // Each pair is an edit and the parameter it is filled from. The expected edit text is that
    // parameter's name, so a swapped pair shows up as a mismatch.
    const std::pair<const char16_t*, const char*> fields[] = {
        {u"SadadResponseEdit", "Response_Code"},
        {u"SadadP_AmountEdit", "Amount"},
        {u"SadadCardNOEdit", "Card_Number"},
        {u"SadadProcessingCodeEdit", "Proccessing_Code"},
        {u"SadadTransactionNoEdit", "Transaction_Number"},
        {u"SadadRRNEdit", "RRN"},
        {u"SadadApprovalCodeEdit", "Approval_Code"},
        {u"SadadTransactionDateEdit", "Transaction_Date"},
        {u"SadadTransactionTimEdit", "Transaction_Time"},
        {u"SadadMerchantIDEdit", "Merchant_ID"},
        {u"SadadTerminalIDEdit", "Terminal_ID"}};
    for (const auto& [edit, field] : fields) {
      EXPECT_EQ(U8(Text(edit)), field);
      EXPECT_TRUE(r.Arg(field)->null) << field;
    }
    EXPECT_TRUE(r.Arg("Res")->null);
  } else {
    // Without a result call, the status keeps the wait text set for the call, and the edits keep
    // what was typed.
    EXPECT_EQ(Form().Form().Status(), kWaitText);
    EXPECT_EQ(Text(u"SadadResponseEdit"), u"earlier");
  }
  if (p.box) {
    ASSERT_THAT(BoxTexts(), ElementsAre(p.box));
    EXPECT_EQ(Boxes()[0].caption, kTitle);
    // The false-answer failure box is plain MB_OK, with no icon; the refused-input and failed-call
    // boxes carry the error icon.
    const bool failure = std::u16string_view(Boxes()[0].text) == kFailureText;
    EXPECT_EQ(Boxes()[0].flags, failure ? UINT(MB_OK) : UINT(MB_OK | MB_ICONERROR));
  } else {
    EXPECT_TRUE(Boxes().empty());
  }
}

std::string Utf8(std::u16string_view s) { return U16ToUtf8(s); }
// Built at start-up, before kPatternCases stores its c_str(). Both live in this file, so they
// initialize in order of definition, and kFailure must stay defined above the table.
const std::string kFailure = Utf8(kFailureText);

// Each row gives name, button, member, answer, HRESULT, error text and typed amount, then whether
// the call happens, whether R_Sadad_Buy follows, and the expected box. Sadad_Buy2 takes the amount
// as text, so "12a" reaches the control there but is refused before Sadad_Buy.
const PatternCase kPatternCases[] = {
    {"TrueClicksTheResult", u"SadadButton", "Sadad_Buy", VARIANT_TRUE, S_OK, nullptr, u"1000", true,
     true, nullptr},
    {"FalseShowsTheFailureBox", u"SadadButton", "Sadad_Buy", VARIANT_FALSE, S_OK, nullptr, u"1000",
     true, false, kFailure.c_str()},
    {"NotANumberStopsBeforeTheCall", u"SadadButton", "Sadad_Buy", VARIANT_TRUE, S_OK, nullptr,
     u"12a", false, false, "'12a' is not a valid integer value"},
    {"EmptyAmountStopsBeforeTheCall", u"SadadButton", "Sadad_Buy", VARIANT_TRUE, S_OK, nullptr, u"",
     false, false, "'' is not a valid integer value"},
    {"FailingCallShowsTheControlsText", u"SadadButton", "Sadad_Buy", VARIANT_TRUE, E_INVALIDARG,
     u"Invalid port", u"1000", true, false, "Invalid port"},
    {"Buy2TrueClicksTheResult", u"Button1", "Sadad_Buy2", VARIANT_TRUE, S_OK, nullptr, u"1000",
     true, true, nullptr},
    {"Buy2PassesAnAmountThatIsNoNumber", u"Button1", "Sadad_Buy2", VARIANT_TRUE, S_OK, nullptr,
     u"12a", true, true, nullptr},
    {"Buy2FalseShowsTheFailureBox", u"Button1", "Sadad_Buy2", VARIANT_FALSE, S_OK, nullptr, u"1000",
     true, false, kFailure.c_str()},
};

// Test names come from each row's name field, so the names must be unique and valid gtest
// identifiers.
INSTANTIATE_TEST_SUITE_P(Tab1, Pattern, testing::ValuesIn(kPatternCases),
                         [](const testing::TestParamInfo<PatternCase>& i) {
                           return std::string(i.param.name);
                         });

// E_ACCESSDENIED with no error text set, so the form falls back to the system message for that
// HRESULT.
TEST_F(Host, AFailingCallWithoutErrorInformationShowsTheSystemsText) {
  ASSERT_TRUE(StartForm());
  Set("Sadad_Buy").fail = E_ACCESSDENIED;
  UserClick(u"SadadButton");
  // The expected text is built the same way at run time, since it depends on the system language.
  wchar_t system[512] = {};
  ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   static_cast<DWORD>(E_ACCESSDENIED), 0, system, 512, nullptr);
  std::u16string want(reinterpret_cast<const char16_t*>(system));
  // System messages end in a line break, so trailing CR, LF and blanks are trimmed before
  // comparing.
  while (!want.empty() && (want.back() == u'\n' || want.back() == u'\r' || want.back() == u' '))
    want.pop_back();
  // Guards against a system with no text for the code, where an empty match would prove nothing.
  ASSERT_FALSE(want.empty());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, want);
  EXPECT_TRUE(C(u"SadadButton").Enabled());
}

// Sadad_Buy reads the invoice number before the message id, and the message id before the amount
// and the device number, so only the first bad input is named.
TEST_F(Host, InputsAreReadInTheirOrderAndTheFirstBadOneIsNamed) {
  ASSERT_TRUE(StartForm());
  Type(u"SadadAmountEdit", u"amount");
  Type(u"SadadINEdit", u"invoice");
  Type(u"DeviceNumberEdit1", u"device");
  UserClick(u"SadadButton");
  EXPECT_THAT(BoxTexts(), ElementsAre("'invoice' is not a valid integer value"));
  Boxes().clear();
  Type(u"SadadINEdit", u"15");
  // 99999 is a valid integer but above 32767, the largest value the message id's 16-bit parameter
  // takes.
  Type(u"MessageIDEdit", u"99999");
  UserClick(u"SadadButton");
  EXPECT_THAT(BoxTexts(), ElementsAre("'99999' is out of range for Message ID"));
  Boxes().clear();
  // Buy Transaction 2 passes the texts, and reads the device number last.
  UserClick(u"Button1");
  // The amount, invoice and message id go as text here, so only the device number, read last, can
  // fail conversion.
  EXPECT_THAT(BoxTexts(), ElementsAre("'device' is not a valid integer value"));
  EXPECT_TRUE(Pos().CallsOf("Sadad_Buy").empty());
  EXPECT_TRUE(Pos().CallsOf("Sadad_Buy2").empty());
}

// One edge input for Range: the edit, the typed text, the Sadad_Buy parameter it feeds, and either
// the value expected to pass or the expected box text.
struct RangeCase {
  const char16_t* edit;
  const char16_t* text;
  const char* param;
  long long passed;   // when it goes
  const char* error;  // when it does not
};

class Range : public Host, public testing::WithParamInterface<RangeCase> {};

// Sadad_Buy answers false, so a passing value ends in the failure box rather than a result call,
// leaving one Sadad_Buy call to inspect.
TEST_P(Range, NumbersGoWithinTheirParameterAndAreRefusedOutsideIt) {
  const RangeCase& r = GetParam();
  ASSERT_TRUE(StartForm());
  Set("Sadad_Buy").result = VARIANT_FALSE;
  Type(r.edit, r.text);
  UserClick(u"SadadButton");
  if (r.error) {
    EXPECT_TRUE(Pos().CallsOf("Sadad_Buy").empty());
    EXPECT_THAT(BoxTexts(), ElementsAre(r.error));
  } else {
    ASSERT_EQ(Pos().CallsOf("Sadad_Buy").size(), 1u);
    EXPECT_EQ(Pos().CallsOf("Sadad_Buy")[0].Arg(r.param)->number, r.passed);
    EXPECT_THAT(BoxTexts(), ElementsAre(kFailure));
  }
}

// The device number's error quotes its Persian label, so these texts are built at start-up, before
// kRangeCases takes their c_str().
const std::string kDeviceLabel = Utf8(u"انتخاب دستگاه");
const std::string kDeviceHigh = "'32768' is out of range for " + kDeviceLabel;
const std::string kDeviceLow = "'-32769' is out of range for " + kDeviceLabel;

// Device numbers are 16-bit: -32768 and 32767 pass, and one beyond either end is refused. Leading
// blanks and a plus sign are accepted ("  +42" gives 42). A trailing blank, a lone minus, an inner
// blank, a $ prefix and non-ASCII digits are refused as not integers. Amounts are 32-bit, and a
// number far past that range is reported as out of range, not as invalid.
const RangeCase kRangeCases[] = {
    {u"DeviceNumberEdit1", u"32767", "DeviceNO", 32767, nullptr},
    {u"DeviceNumberEdit1", u"32768", "DeviceNO", 0, kDeviceHigh.c_str()},
    {u"DeviceNumberEdit1", u"-32768", "DeviceNO", -32768, nullptr},
    {u"DeviceNumberEdit1", u"-32769", "DeviceNO", 0, kDeviceLow.c_str()},
    {u"SadadINEdit", u"  +42", "FactorNO", 42, nullptr},
    {u"SadadINEdit", u"42 ", "FactorNO", 0, "'42 ' is not a valid integer value"},
    {u"SadadINEdit", u"-", "FactorNO", 0, "'-' is not a valid integer value"},
    {u"SadadINEdit", u"4 2", "FactorNO", 0, "'4 2' is not a valid integer value"},
    {u"SadadINEdit", u"$2A", "FactorNO", 0, "'$2A' is not a valid integer value"},
    {u"SadadAmountEdit", u"2147483647", "Amount", 2147483647LL, nullptr},
    {u"SadadAmountEdit", u"2147483648", "Amount", 0,
     "'2147483648' is out of range for Payment Amount"},
    {u"SadadAmountEdit", u"-2147483648", "Amount", -2147483648LL, nullptr},
    {u"SadadAmountEdit", u"99999999999999999999999", "Amount", 0,
     "'99999999999999999999999' is out of range for Payment Amount"},
    {u"SadadAmountEdit", u"١٠٠٠", "Amount", 0, "'١٠٠٠' is not a valid integer value"},
};

// The rows have no name field, so the default generator numbers the tests by row index.
INSTANTIATE_TEST_SUITE_P(Edges, Range, testing::ValuesIn(kRangeCases));

// Sadad_Buy waits until cancelled. After(10, ...) schedules the clicks inside that wait, so the
// nested purchase and the cancel both run within the outer call.
TEST_F(Host, CancelAndNestedPurchasesRunInsideTheWaitWithoutAHostGuard) {
  ASSERT_TRUE(StartForm());
  Set("Sadad_Buy2").result = VARIANT_FALSE;  // the control refuses a purchase nested in a wait
  bool cancelOn = false, secondOn = false;
  Behaviour& wait = Set("Sadad_Buy");
  wait.waitForCancel = true;
  wait.during = [&] {
    // Button1 is clicked while Sadad_Buy still runs. It must be enabled, start Sadad_Buy2 inside
    // the wait, and be back on afterwards while SadadButton stays off.
    After(10, [&] {
      cancelOn = C(u"SadadCancelButton").Enabled();
      UserClick(u"Button1");
      secondOn = C(u"Button1").Enabled() && !C(u"SadadButton").Enabled();
      UserClick(u"SadadCancelButton");
    });
  };
  Set("R_Sadad_Buy").text = kCancelWaitText;
  const std::size_t mark = Mark();
  UserClick(u"SadadButton");
  // Sadad_Buy2 finishes before the cancel, and R_Sadad_Buy follows only once the outer call
  // returns. The one failure box comes from the nested purchase's false answer.
  EXPECT_THAT(NamesSince(mark),
              ElementsAre("Sadad_Buy", "Sadad_Buy2", "Sadad_Cancel", "R_Sadad_Buy"));
  EXPECT_TRUE(cancelOn);
  EXPECT_TRUE(secondOn);
  EXPECT_THAT(BoxTexts(), ElementsAre(kFailure));
  EXPECT_EQ(Form().Form().Status(), kCancelWaitText);
  EXPECT_TRUE(C(u"SadadButton").Enabled());
}

TEST_F(Host, ClosingDuringAWaitCancelsItAndTheWindowGoesWhenTheCallReturns) {
  ASSERT_TRUE(StartForm());
  HWND window = Form().Window();
  // The window must hide at once on WM_CLOSE but still exist inside the call; it is destroyed only
  // after Sadad_Buy returns.
  bool goneDuring = true, hiddenAfterClose = false;
  Behaviour& wait = Set("Sadad_Buy");
  wait.waitForCancel = true;
  wait.during = [&] {
    After(10, [&] {
      ::SendMessageW(window, WM_CLOSE, 0, 0);
      // Checked straight after WM_CLOSE, still inside the running call.
      hiddenAfterClose = !::IsWindowVisible(window);
      goneDuring = !::IsWindow(window);
    });
  };
  const std::size_t mark = Mark();
  UserClick(u"SadadButton");
  // The close cancels the wait; once the call returns, deactivation, Close and the site reset
  // follow in this order.
  EXPECT_THAT(NamesSince(mark), ElementsAre("Sadad_Buy", "Sadad_Cancel", "InPlaceDeactivate",
                                            "Close", "SetClientSite"));
  EXPECT_TRUE(hiddenAfterClose);
  EXPECT_FALSE(goneDuring);
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(Form().Closing());
  // The quit only shows up after the queue is run.
  PumpQueued();
  EXPECT_TRUE(QuitSeen());
  // Only the factory's reference is left.
  EXPECT_EQ(Pos().References(), 1u);
}

// With no call running, WM_CLOSE tears down the window and the control in the same handling, so
// Closing is never left set.
TEST_F(Host, ClosingWhenNoCallRunsTakesTheWindowAndTheControlAtOnce) {
  ASSERT_TRUE(StartForm());
  HWND window = Form().Window();
  ::SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_FALSE(Form().Closing());
  EXPECT_EQ(Pos().References(), 1u);
  EXPECT_EQ(Pos().CallsOf("Close").size(), 1u);
}

// --- Tables, binding, layout -----------------------------------------------------------

TEST_F(Host, EveryRowFitsItsComponentsAndItsMethod) {
  // CheckTables reports problems as a list; an empty list is the pass.
  orvalin::MainForm form;
  EXPECT_THAT(form.CheckTables(), testing::IsEmpty());
}

TEST_F(Host, EveryMemberOfTheEditionReachesItsOwnSlot) {
  // The binding is attached straight to a fake with no form. Each IQZPOS member is then called
  // through its CallInfo with default-constructed arguments.
  ComPtr<RecordingPos> fake = RecordingPos::Make();
  orvalin::Binding binding;
  binding.Attach(static_cast<IQZPOS*>(fake.Get()));
  struct Member {
    const char* name;
    const orvalin::CallInfo* call;
  };
// Expands the interface's X-macro list into one Member row per method, pairing its spelled name
// with its CallInfo.
#define QZ_MEMBER_ROW(name, ...) Member{#name, QZ_CALL(name)},
  const Member members[] = {QZ_IQZPOS_V1_MEMBERS(QZ_MEMBER_ROW)};
#undef QZ_MEMBER_ROW
  // Pins the member count, so a change to the macro list fails here before the loop checks each
  // row.
  ASSERT_EQ(std::size(members), 112u);
  for (const Member& m : members) {
    std::vector<orvalin::Value> args(m.call->params.size());
    fake->behaviours[m.name].text = u"result";
    const orvalin::Outcome o = binding.Call(*m.call, args);
    ASSERT_FALSE(fake->calls.empty());
    EXPECT_EQ(fake->calls.back().member, m.name);
    EXPECT_EQ(m.call->name, m.name);
    // Only members whose last parameter is a text result hand the fake's text back in the outcome.
    if (!m.call->params.empty() && m.call->params.back() == orvalin::Param::TextResult) {
      EXPECT_EQ(o.text, u"result") << m.name;
    }
  }
  // R_NavaCo's ten texts come back by position.
  std::vector<orvalin::Value> args(QZ_CALL(R_NavaCo)->params.size());
  const orvalin::Outcome o = binding.Call(*QZ_CALL(R_NavaCo), args);
  EXPECT_EQ(o.texts[0], u"NavacoR_Trans_Code");
  EXPECT_EQ(o.texts[9], u"NavacoR_transactionStatus");
  // A failure carries the error information's text.
  fake->behaviours["Sadad_Cancel"].fail = E_FAIL;
  fake->behaviours["Sadad_Cancel"].errorText = u"Not now";
  std::vector<orvalin::Value> none;
  // A failing call throws HostError rather than returning an outcome; reaching ADD_FAILURE means
  // no exception came.
  try {
    binding.Call(*QZ_CALL(Sadad_Cancel), none);
    ADD_FAILURE() << "no error";
  } catch (const orvalin::HostError& e) {
    EXPECT_EQ(e.Text(), u"Not now");
  }
}

TEST_F(Host, LayoutHoldsAt96AndScalesByHalfAgainAt144) {
  ASSERT_TRUE(StartForm());
  // The form starts at 96 pixels per inch. WM_DPICHANGED then moves it to 144, with the current
  // window rectangle as the suggested one, and back again; layout must report no problems at each
  // step.
  ASSERT_EQ(Form().Form().Dpi(), 96);
  EXPECT_THAT(LayoutProblems(Form()), testing::IsEmpty());
  // The control's rectangle at 96 is kept for comparison with the scaled one.
  const RECT control96 = RectInParent(Form().Host()->Window());
  RECT suggested{};
  ::GetWindowRect(Form().Window(), &suggested);
  ::SendMessageW(Form().Window(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
  ASSERT_EQ(Form().Form().Dpi(), 144);
  EXPECT_THAT(LayoutProblems(Form()), testing::IsEmpty());
  RECT client{};
  ::GetClientRect(Form().Window(), &client);
  // The client size expected at 144 pixels per inch.
  EXPECT_EQ(client.right, 1775);
  EXPECT_EQ(client.bottom, 834);
  // The hosted control follows.
  const RECT control = RectInParent(Form().Host()->Window());
  // The control's 265 pixel width becomes 265 × 1.5 = 397.5 at 144, and 398 is expected.
  EXPECT_EQ(control.left, 24);
  EXPECT_EQ(control.right - control.left, 398);
  EXPECT_EQ(control96.right - control96.left, 265);
  ::SendMessageW(Form().Window(), WM_DPICHANGED, MAKEWPARAM(96, 96),
                 reinterpret_cast<LPARAM>(&suggested));
  EXPECT_THAT(LayoutProblems(Form()), testing::IsEmpty());
}

TEST_F(Host, TabsInOrderWithTab1Shown) {
  ASSERT_TRUE(StartForm());
  // The expected order follows the rows, not the sheet numbers: TabSheet13 sits between TabSheet10
  // and TabSheet11.
  const char16_t* sheets[] = {u"TabSheet1", u"TabSheet2",  u"TabSheet3",  u"TabSheet4",
                              u"TabSheet5", u"TabSheet6",  u"TabSheet7",  u"TabSheet8",
                              u"TabSheet9", u"TabSheet10", u"TabSheet13", u"TabSheet11",
                              u"TabSheet12"};
  HWND tabs = C(u"PageControl1").Window();
  ASSERT_EQ(::SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 13);
  for (int i = 0; i < 13; ++i) {
    wchar_t text[64] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    ::SendMessageW(tabs, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
    // Each tab's caption is its sheet row's text, each sheet is a child of the tab control, and
    // only the first sheet is visible.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), C(sheets[i]).row.text);
    EXPECT_EQ(::GetParent(C(sheets[i]).Window()), tabs);
    EXPECT_EQ(::IsWindowVisible(C(sheets[i]).Window()) != 0, i == 0) << i;
  }
  // The controls of the page are the page's children.
  EXPECT_EQ(::GetParent(C(u"GroupBox15").Window()), C(u"TabSheet1").Window());
  EXPECT_EQ(::GetParent(C(u"SadadButton").Window()), C(u"GroupBox15").Window());
  // SelectPage takes a tab index; index 12 is TabSheet12 in the order above.
  Form().Form().SelectPage(12);
  EXPECT_FALSE(::IsWindowVisible(C(u"TabSheet1").Window()));
  EXPECT_TRUE(::IsWindowVisible(C(u"TabSheet12").Window()));
}

// --- Without the control --------------------------------------------------------------

class NoControl : public OrvalinTest {};

// RunOrvalin cannot create the control, so it shows one box and returns 1 without creating the
// main window.
TEST_F(NoControl, OneBoxWithTheCodeAndTheSystemsTextNoClicksExitCode1) {
  // Nothing is registered under the control's class in this suite's prefix.
  EXPECT_EQ(orvalin::RunOrvalin(SW_SHOWNOACTIVATE), 1);
  ASSERT_EQ(Boxes().size(), 1u);
  const std::string text = U8(Boxes()[0].text);
  // 0x80040154 is REGDB_E_CLASSNOTREG, and the box must hold both the code and its system text.
  EXPECT_NE(text.find("0x80040154"), std::string::npos) << text;
  EXPECT_NE(text.find(U8(orvalin::SystemText(REGDB_E_CLASSNOTREG))), std::string::npos) << text;
  EXPECT_EQ(Boxes()[0].caption, kTitle);
  // No window of the main form's class exists afterwards.
  EXPECT_EQ(::FindWindowW(L"TMainform", nullptr), nullptr);
}

}  // namespace
}  // namespace qz::win32::test

namespace qz::win32::test {
namespace {

// --- The Win32 layer's components, on a form of their own ------------------------

using orvalin::ui::ComponentRow;
using orvalin::ui::Dir;
using orvalin::ui::Kind;

// Rows for a small standalone form, one per component kind checked below, and the designated
// initializers must follow ComponentRow's member order. .page and .box place a row inside a sheet
// and a group box. .items lists the choices one per line. The third combo item starts with a
// blank, which the index check below relies on.
constexpr ComponentRow kLayerRows[] = {
    {.name = u"Pages", .kind = Kind::PageControl, .at = {0, 0, 600, 400}},
    {.name = u"Sheet", .kind = Kind::TabSheet, .text = u"برگه"},
    {.name = u"Box",
     .kind = Kind::GroupBox,
     .page = u"Sheet",
     .text = u"خريد",
     .at = {8, 8, 560, 340}},
    {.name = u"Types",
     .kind = Kind::EditComboBox,
     .page = u"Sheet",
     .box = u"Box",
     .value = u"خريد",
     .items = u"خريد\nخريد شارژ\n پرداخت قبض",
     .at = {16, 24, 200, 21}},
    {.name = u"Choice",
     .kind = Kind::RadioGroup,
     .page = u"Sheet",
     .box = u"Box",
     .text = u"انتخاب شرکت",
     .items = u"a\nb\nc\nd\ne\nf\ng",
     .at = {16, 56, 520, 60},
     .columns = 3},
    {.name = u"Note",
     .kind = Kind::Memo,
     .page = u"Sheet",
     .box = u"Box",
     .items = u"نکته:\nسطر دوم",
     .dir = Dir::RightToLeft,
     .at = {16, 130, 200, 60}},
    {.name = u"Secret",
     .kind = Kind::Edit,
     .page = u"Sheet",
     .box = u"Box",
     .text = u"رمز",
     .limit = 8,
     .at = {16, 220, 120, 21},
     .password = true},
    {.name = u"Rich",
     .kind = Kind::RichEdit,
     .page = u"Sheet",
     .box = u"Box",
     .text = u"Text",
     .at = {240, 220, 200, 60}},
    {.name = u"Bar", .kind = Kind::StatusBar, .at = {0, 0, 200, 20}},
};

// A bare OrvalinTest fixture; nothing of the control is needed here.
class Layer : public OrvalinTest {};

TEST_F(Layer, ComponentsBehaveAsTheFormsHandlersReadThem) {
  // The form is built from kLayerRows alone, and onClick receives each component click, whose name
  // the test records.
  orvalin::ui::Form form({u"QzLayerTest", u"Layer", {640, 440}}, {kLayerRows});
  std::vector<std::u16string> clicked;
  form.onClick = [&](orvalin::ui::Component& c) { clicked.emplace_back(c.row.name); };
  ASSERT_TRUE(form.Create());
  auto& types = *form.Find(u"Types");
  auto& choice = *form.Find(u"Choice");

  // Editable list: the item equal to the text, else -1.
  EXPECT_EQ(types.ItemIndex(), 0);
  // The editable combo's index is the item exactly equal to its text. The row's value equals item
  // 0, so the combo starts at index 0.
  EXPECT_EQ(types.Item(2), u" پرداخت قبض");
  types.SetText(u" پرداخت قبض");
  EXPECT_EQ(types.ItemIndex(), 2);
  types.SetText(u"پرداخت قبض");  // without the item's leading blank
  EXPECT_EQ(types.ItemIndex(), -1);
  // SetItemIndex also writes that item into the text.
  types.SetItemIndex(1);
  EXPECT_EQ(types.Text(), u"خريد شارژ");
  EXPECT_EQ(types.ItemIndex(), 1);

  // Radio group: none checked at start, a click checks and reports.
  EXPECT_EQ(choice.ItemIndex(), -1);
  // Seven items in three columns give buttons 0–2, 3–5 and 6. The click goes to index 4 and passes
  // through the queue before the index and the click report show.
  ASSERT_EQ(choice.Buttons().size(), 7u);
  HWND fifth = choice.Buttons()[4];
  ::SendMessageW(fifth, BM_CLICK, 0, 0);
  PumpQueued();
  EXPECT_EQ(choice.ItemIndex(), 4);
  EXPECT_EQ(clicked, std::vector<std::u16string>{u"Choice"});
  // Three columns of three, three and one, right to left.
  const RECT first = RectInParent(choice.Buttons()[0]), fourth = RectInParent(choice.Buttons()[3]);
  EXPECT_EQ(first.top, fourth.top);
  EXPECT_GT(first.left, fourth.left);

  // Memo lines; password and typing limit; a longer text written whole.
  EXPECT_EQ(form.Find(u"Note")->Text(), u"نکته:\r\nسطر دوم");
  // Memo lines from .items are joined with CR LF, and Dir::RightToLeft gives right alignment and
  // right-to-left reading.
  const LONG_PTR noteStyle = ::GetWindowLongPtrW(form.Find(u"Note")->Window(), GWL_STYLE);
  EXPECT_TRUE(noteStyle & ES_MULTILINE);
  EXPECT_TRUE(noteStyle & ES_RIGHT);
  EXPECT_TRUE(::GetWindowLongPtrW(form.Find(u"Note")->Window(), GWL_EXSTYLE) & WS_EX_RTLREADING);
  HWND secret = form.Find(u"Secret")->Window();
  EXPECT_TRUE(::GetWindowLongPtrW(secret, GWL_STYLE) & ES_PASSWORD);
  EXPECT_EQ(::SendMessageW(secret, EM_GETPASSWORDCHAR, 0, 0), u'*');
  EXPECT_EQ(::SendMessageW(secret, EM_GETLIMITTEXT, 0, 0), 8);
  // EM_LIMITTEXT caps only what the user types, so a 13-character SetText goes past the limit of
  // 8.
  form.Find(u"Secret")->SetText(u"1234567890123");
  EXPECT_EQ(form.Find(u"Secret")->Text(), u"1234567890123");
  // A Persian label is right to left, aligned with its edit's right edge.
  HWND label = form.Find(u"Secret")->LabelWindow();
  EXPECT_TRUE(::GetWindowLongPtrW(label, GWL_STYLE) & SS_RIGHT);
  EXPECT_EQ(RectInParent(label).right, RectInParent(secret).right);

  // The rich edit holds its text; the status bar its panel's.
  form.Find(u"Rich")->SetText(u"متن مورد نظر");
  EXPECT_EQ(form.Find(u"Rich")->Text(), u"متن مورد نظر");
  form.SetStatus(u"لطفا صبر کنيد");
  EXPECT_EQ(form.Status(), u"لطفا صبر کنيد");
}

}  // namespace
}  // namespace qz::win32::test
