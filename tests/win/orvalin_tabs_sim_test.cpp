// Orvalin's provider tabs 2 to 13 with the real 64-bit control on each kind
// of simulated box, the tab's provider's terminal behind it: the tab's buy
// button with an amount typed, the terminal's answer in the tab's edits and
// its message in panel 0, the result button reading it again; and a wait
// that only a cancel ends, ended by the tab's "Cancel Wait". The
// all-companies tab runs the same for a company on each box kind, its
// purchase and result by company number; after its purchase the result is
// asked for the company it was sent for, whatever is selected by then.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "control/exchange/exchange_types.h"
#include "control/providers/arian/arian_provider.h"
#include "control/providers/asan/asan_provider.h"
#include "control/providers/behpardakht/behpardakht_provider.h"
#include "control/providers/common/companies.h"
#include "control/providers/fanava/fanava_provider.h"
#include "control/providers/irankish/irankish_provider.h"
#include "control/providers/mabna/mabna_provider.h"
#include "control/providers/navaco/navaco_provider.h"
#include "control/providers/parsian/parsian_provider.h"
#include "control/providers/pasargad/pasargad_provider.h"
#include "control/providers/sadad/sadad_provider.h"
#include "control/providers/saman/saman_provider.h"
#include "control/providers/sayan/sayan_provider.h"
#include "sample/host/rows.h"
#include "tests/sim/terminals/arian_terminal.h"
#include "tests/sim/terminals/asan_terminal.h"
#include "tests/sim/terminals/behpardakht_terminal.h"
#include "tests/sim/terminals/fanava_terminal.h"
#include "tests/sim/terminals/irankish_terminal.h"
#include "tests/sim/terminals/mabna_terminal.h"
#include "tests/sim/terminals/navaco_terminal.h"
#include "tests/sim/terminals/parsian_terminal.h"
#include "tests/sim/terminals/pasargad_terminal.h"
#include "tests/sim/terminals/saman_terminal.h"
#include "tests/sim/terminals/sayan_terminal.h"
#include "tests/win/orvalin/bench_form.h"
#include "tests/win/support/dispatch_call.h"
#include "win32/text.h"

namespace qz::win32::test {
namespace {

using orvalin::kFailureText;
using orvalin::kWaitText;

std::string U8(std::u16string_view s) { return U16ToUtf8(s); }

// Runs f from the message loop whenever ready() holds, looking every
// `every_ms`, while the caller keeps `live` true.
void Whenever(std::shared_ptr<bool> live, DWORD every_ms, std::function<bool()> ready,
              std::function<void()> f) {
  After(every_ms, [=] {
    if (!*live) return;
    if (ready()) f();
    if (*live) Whenever(live, every_ms, ready, f);
  });
}

struct TabCase {
  const char* name;
  Company company;
  std::vector<FormStep> steps;  // before the buy
  const char16_t* buy;
  const char16_t* result;
  const char16_t* cancel;
  const char* amountSeen;  // the amount as the terminal read it
  const char16_t* message;
  std::vector<std::pair<const char16_t*, const char16_t*>> shown;  // edit, text
  // A fault after which only a cancel ends the wait; whether the purchase
  // then returns True (its result shows "Cancel Wait") or False (the
  // failure box).
  int waitFault;
  bool trueAfterCancel;
};

void PrintTo(const TabCase& c, std::ostream* os) { *os << c.name; }

constexpr char16_t kDone[] = u"تراکنش با موفقيت انجام شد";
constexpr char16_t kDoneIs[] = u"تراکنش با موفقيت انجام شده است";

const TabCase kTabs[] = {
    // All four inputs go as texts. A cancel in the wait for the
    // acknowledgement ends only that wait: the cashier clicks again.
    {"Saman",
     kSamanProvider.company,
     {Typed(u"AmountEdit", u"1500")},
     u"Saman",
     u"SamanTRButton",
     u"SamanCancelButton",
     "1500",
     kDoneIs,
     {{u"SNEdit", u"70012345"},
      {u"AffectedAmountEdit", u"1500"},
      {u"AmountEditRes", u"1500"},
      {u"RRNEdit", u"123456789012"},
      {u"CardNumberEdit", u"6219861234567890"},
      {u"ResponseCodeEdit", u"0"},
      {u"BatchNumberEdit", u"17"}},
     static_cast<int>(sim::SamanFault::Silent),
     true},
    {"FanAva",
     kFanavaProvider.company,
     {Typed(u"FanavaFeeEdit", u"5000")},
     u"FanavaTransactionButton",
     u"FanavaResultButton",
     u"FanavaCancelButton",
     "5000",
     kDoneIs,
     {{u"FanavaReasonCodeEdit", u"0"},
      {u"FanAvaActionCodeEdit", u"1"},
      {u"FanAvaPRNEdit", u"432109876543"},
      {u"FanAvaTerminalCodeEdit", u"FA778899"},
      {u"FanAvaCardNOEdit", u"5041721234567890"},
      {u"FanAvaTransactionTerminalEdit", u"112233"},
      {u"FanAvaMablagEdit", u"5000"}},
     static_cast<int>(sim::FanavaFault::NoCodes),
     true},
    {"Parsian",
     kParsianProvider.company,
     {Typed(u"ParsianAmountEdit", u"1500")},
     u"ParsianBuyButton",
     u"ParsianTrButton",
     u"ParsianCancelButton",
     "1500",
     kDone,
     {{u"ParsianTREdit", u"000123"},
      {u"P_TraceNumberEdit", u"456789"},
      {u"ParsianAFEdit", u"1500"},
      {u"ParsianAMEdit", u"1500"},
      {u"ParsianRNEdit", u"987654321012"},
      {u"ParsianPNEdit", u"6221061234567890"},
      {u"ParsianTerEdit", u"PT001122"},
      {u"ParsianREEdit", u"0"}},
     static_cast<int>(sim::ParsianFault::Incomplete),
     true},
    {"Pasargad",
     kPasargadProvider.company,
     {Typed(u"PasargadMablagEdit", u"1500")},
     u"PasargadBuyButton",
     u"PasargadresultButton",
     u"PasargadCancelButton",
     "1500",
     kDone,
     {{u"shomarehdarkhast", u"1245"},
      {u"vaziat", u"000"},
      {u"mablag", u"000000001500"},
      {u"shomarekart", u"603799******1234"},
      {u"codemarja", u"123456789012345"},
      {u"Shomarepeigiri", u"98765"}},
     static_cast<int>(sim::PasargadFault::OtherCode),
     true},
    {"Behpardakht",
     kBehpardakhtProvider.company,
     {Typed(u"BehmellatEdit", u"1500")},
     u"BehTransButton",
     u"TranslateResultButton3",
     u"BehPardakhtCancelButton",
     "1500",
     kDone,
     {{u"ResponseLabeledEdit", u"00"},
      {u"S_Tedit", u"123456"},
      {u"M_TEdit", u"1500"},
      {u"SS_TEdit", u"123456789012"},
      {u"ST_Edit", u"12345678"},
      {u"PaygiryEdit", u"789012"}},
     static_cast<int>(sim::BehpardakhtFault::UnknownCode),
     true},
    {"IranKish",
     kIranKishProvider.company,
     {Typed(u"Buy_dataEdit", u"1500")},
     u"IrankishButton",
     u"IrankishResultButton",
     u"IranCancelButton",
     "1500",
     kDoneIs,
     {{u"P_NOEdit", u"000123456789"},
      {u"ResCodeEdit", u"00"},
      {u"BuyAmountEdit", u"000000001500"},
      {u"C_NOEdit", u"603799******1234"}},
     static_cast<int>(sim::IranKishFault::ShortAnswer),
     true},
    {"Arian",
     kArianProvider.company,
     {Typed(u"PardkhtnovinEditEdit", u"15000")},
     u"ArianBuyButton",
     u"ArianResultButton",
     u"PardakhtNovinButton",
     "15000",
     kDone,
     {{u"ReasonCodeEdit", u"0"},
      {u"ActionCodeEdit", u"2"},
      {u"PRNEdit", u"123456789012"},
      {u"TerminalCodeEdit", u"12345678"},
      {u"CardNOEdit", u"603799******7890"},
      {u"MablagEdit", u"15000"}},
     static_cast<int>(sim::ArianFault::UnknownCode),
     true},
    // Sayan's buy shows the answer itself; a purchase none of whose answers
    // was acknowledged returns False.
    {"Sayan",
     kSayanProvider.company,
     {Typed(u"mablageditsayan", u"1500")},
     u"SayanBuyButton",
     u"SayanResultButton",
     u"CancelTransactionButton",
     "1500",
     kDone,
     {{u"S_ResCodeEdit", u"0"},
      {u"ReferenceNumEditsayan", u"987654321098"},
      {u"TraceNumbereditsayan", u"123456"},
      {u"DateandtimeEditsayan", u"14/03/01 - 12:30:45"}},
     static_cast<int>(sim::SayanFault::BadCode),
     false},
    {"Asan",
     kAsanProvider.company,
     {Typed(u"asankharidedit", u"1500")},
     u"AsanBuyButton",
     u"AsanResultButton",
     u"AsanCancelButton",
     "1500",
     kDone,
     {{u"AsanResCodeEdit", u"0"},
      {u"AsanAmountEdit", u"1500"},
      {u"AsanRRNEdit", u"123456789012"},
      {u"AsanTraceNOEdit", u"654321"},
      {u"AsanTerminalIDEdit", u"12345678"},
      {u"AsanCardNOEdit", u"6037991234567890"}},
     static_cast<int>(sim::AsanFault::Unterminated),
     true},
    {"NavaCo",
     kNavacoProvider.company,
     {Typed(u"NavacoAmountEdit", u"1500")},
     u"NavacoTransButton",
     u"NavacoTransResButton",
     u"CancelWaitButton",
     "1500",
     u"تراکنش موفق",
     {{u"NavacoR_Trans_Code_Edit", u"0"},
      {u"NavacoR_STAN_Edit", u"123456"},
      {u"NavacoR_RRN_Edit", u"987654321098"},
      {u"NavacoR_Amount_Edit", u"1500"},
      {u"NavacoR_PAN_Edit", u"603799******1234"},
      {u"NavacoResEdit", u"تراکنش موفق"}},
     static_cast<int>(sim::NavacoFault::UnknownCode),
     true},
    // The list's first item, a purchase; the terminal number as typed, the
    // transaction number the default.
    {"Mabna",
     kMabnaProvider.company,
     {Typed(u"MabnaAmountEdit", u"5000")},
     u"MabnaSendButton",
     u"MabnaTRResButton",
     u"CancelSendButton",
     "5000",
     kDone,
     {{u"MabnaBankEdit", u"POS APP 0001"},
      {u"MabnaTTEdit", u"خريد"},
      {u"MabnaRCEdit", u"00"},
      {u"MabnaCREdit", u"00"},
      {u"MabnaRTNOEdit", u"12345678"},
      {u"MabnaR_AmountEdit", u"000000005000"},
      {u"MabnaTNOEdit", u"000003"},
      {u"MabnaCardEdit", u"6104337812345678   "},
      {u"MabnaTimEdit", u"102030"},
      {u"MabnaDateEdit", u"14030512"},
      {u"MabnaRRNEdit", u"123456789012"},
      {u"MabnaACEdit", u"654321"},
      {u"MabnaPosSEdit", u"PS0000012345"}},
     static_cast<int>(sim::MabnaFault::UnknownSwitch),
     true},
};

class TabOnABox : public OrvalinOnABench,
                  public testing::WithParamInterface<std::tuple<TabCase, int>> {
 protected:
  const TabCase& Tab() const { return std::get<0>(GetParam()); }
  int Box() const { return std::get<1>(GetParam()); }
  void Start(int fault) {
    ASSERT_NO_FATAL_FAILURE(StartOnBox(Box(), static_cast<int>(Tab().company), 0, fault));
    // The feature box read every 100 ms rather than every second, as a
    // host may ask; it only shortens the waits.
    ComPtr<IQZPOS> pos = Control();
    ASSERT_TRUE(pos);
    ASSERT_EQ(pos->Check_Interval(100), S_OK);
  }
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> t;
    for (const ShownBox& b : Boxes()) t.push_back(U8(b.text));
    return t;
  }
};

TEST_P(TabOnABox, BuyShowsTheTerminalsAnswerAndTheResultButtonReadsItAgain) {
  const TabCase& t = Tab();
  ASSERT_NO_FATAL_FAILURE(Start(0));
  for (const FormStep& s : t.steps) Do(s);
  bool offDuring = false;
  After(50, [&] { offDuring = !C(t.buy).Enabled(); });
  UserClick(t.buy);
  EXPECT_TRUE(Boxes().empty()) << (Boxes().empty() ? "" : U8(Boxes()[0].text));
  const SimControlDll::Seen seen = SimControlDll::TerminalSeen();
  EXPECT_EQ(seen.purchases, 1u);
  EXPECT_EQ(seen.amount, t.amountSeen);
  EXPECT_EQ(U8(Form().Form().Status()), U8(t.message));
  for (const auto& [edit, text] : t.shown) EXPECT_EQ(U8(Text(edit)), U8(text)) << U8(edit);
  EXPECT_TRUE(offDuring);
  EXPECT_TRUE(C(t.buy).Enabled());

  // The result button asks again and shows the same.
  for (const auto& [edit, text] : t.shown) Type(edit, u"");
  Form().Form().SetStatus(u"");
  UserClick(t.result);
  EXPECT_EQ(U8(Form().Form().Status()), U8(t.message));
  for (const auto& [edit, text] : t.shown) EXPECT_EQ(U8(Text(edit)), U8(text)) << U8(edit);
  EXPECT_EQ(SimControlDll::TerminalSeen().purchases, 1u);
  EXPECT_TRUE(Boxes().empty());
}

TEST_P(TabOnABox, CancelWaitEndsAWaitThatNothingElseEnds) {
  const TabCase& t = Tab();
  ASSERT_NO_FATAL_FAILURE(Start(t.waitFault));
  for (const FormStep& s : t.steps) Do(s);
  bool offDuring = false, cancelOn = false;
  std::u16string statusDuring;
  // "Cancel Wait", once the terminal has read the purchase, and again
  // while the purchase waits on.
  int clicks = 0;
  auto live = std::make_shared<bool>(true);
  Whenever(
      live, 100, [] { return SimControlDll::TerminalSeen().purchases > 0; },
      [&] {
        if (clicks++ == 0) {
          offDuring = !C(t.buy).Enabled();
          cancelOn = C(t.cancel).Enabled();
          statusDuring = Form().Form().Status();
        }
        UserClick(t.cancel);
      });
  UserClick(t.buy);
  *live = false;
  ASSERT_GE(clicks, 1);
  EXPECT_TRUE(offDuring);
  EXPECT_TRUE(cancelOn);
  EXPECT_EQ(statusDuring, kWaitText);
  EXPECT_EQ(SimControlDll::TerminalSeen().purchases, 1u);
  EXPECT_TRUE(C(t.buy).Enabled());
  if (t.trueAfterCancel) {
    EXPECT_TRUE(Boxes().empty()) << (Boxes().empty() ? "" : U8(Boxes()[0].text));
    EXPECT_EQ(Form().Form().Status(), kCancelWaitText);
  } else {
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{U8(kFailureText)});
    EXPECT_EQ(Form().Form().Status(), kWaitText);
    UserClick(t.result);
    EXPECT_EQ(Form().Form().Status(), kCancelWaitText);
  }
}

std::string CaseName(const testing::TestParamInfo<std::tuple<TabCase, int>>& i) {
  return std::string(std::get<0>(i.param).name) + "_" + BoxCaseName(std::get<1>(i.param));
}

// Every tab on one box kind, then on the next: the shards, which take every
// n-th case, each get cases of every kind (the storage box's are the slow ones).
std::vector<std::tuple<TabCase, int>> EveryTabOnEveryBox() {
  std::vector<std::tuple<TabCase, int>> cases;
  for (int box : {QzSimFeatureBox, QzSimReportBox, QzSimStorageBox})
    for (const TabCase& t : kTabs) cases.emplace_back(t, box);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Tab, TabOnABox, testing::ValuesIn(EveryTabOnEveryBox()), CaseName);

// --- The all-companies tab ------------------------------------------------------

// The company's button of `CompRadioGroup` clicked, then the amount typed.
std::vector<FormStep> ByNumber(Company c, const char16_t* amount) {
  return {Chosen(u"CompRadioGroup", static_cast<int>(c) - 1), Typed(u"CompBuyEdit", amount)};
}

// POS_Send and POS_Response by company number, one company on each box kind;
// `CompButton` is Cancel_Wait for the company selected.
const std::tuple<TabCase, int> kByNumber[] = {
    {{"Companies_Saman",
      kSamanProvider.company,
      ByNumber(kSamanProvider.company, u"7000"),
      u"CompBuyButton",
      u"ResultButton",
      u"CompButton",
      "7000",
      kDoneIs,
      {{u"CompResponseLabeledEdit", u"0"},
       {u"CompCardNumberLabeledEdit", u"6219861234567890"},
       {u"CompActionCodeLabeledEdit", u" "},
       {u"CompRRNLabeledEdit", u"123456789012"},
       {u"CompTraceLabeledEdit", u"654321"},
       {u"TerminalIDLabeledEdit", u"T5551234"},
       {u"CompSNLabeledEdit", u"70012345"}},
      static_cast<int>(sim::SamanFault::Silent),
      true},
     QzSimFeatureBox},
    {{"Companies_Mabna",
      kMabnaProvider.company,
      ByNumber(kMabnaProvider.company, u"5000"),
      u"CompBuyButton",
      u"ResultButton",
      u"CompButton",
      "5000",
      kDone,
      {{u"CompResponseLabeledEdit", u"00"},
       {u"CompCardNumberLabeledEdit", u"6104337812345678   "},
       {u"CompActionCodeLabeledEdit", u"00"},
       {u"CompRRNLabeledEdit", u"123456789012"},
       {u"CompTraceLabeledEdit", u"123456789012"},
       {u"TerminalIDLabeledEdit", u"00000001"},
       {u"CompSNLabeledEdit", u"PS0000012345"}},
      static_cast<int>(sim::MabnaFault::UnknownSwitch),
      true},
     QzSimReportBox},
    {{"Companies_NavaCo",
      kNavacoProvider.company,
      ByNumber(kNavacoProvider.company, u"2500"),
      u"CompBuyButton",
      u"ResultButton",
      u"CompButton",
      "2500",
      u"تراکنش موفق",
      {{u"CompResponseLabeledEdit", u"0"},
       {u"CompCardNumberLabeledEdit", u"603799******1234"},
       {u"CompActionCodeLabeledEdit", u"1"},
       {u"CompRRNLabeledEdit", u"987654321098"},
       {u"CompTraceLabeledEdit", u"123456"},
       {u"TerminalIDLabeledEdit", u"T0012345"},
       {u"CompSNLabeledEdit", u"M00098765"}},
      static_cast<int>(sim::NavacoFault::UnknownCode),
      true},
     QzSimStorageBox},
};

INSTANTIATE_TEST_SUITE_P(ByNumber, TabOnABox, testing::ValuesIn(kByNumber), CaseName);

class CompaniesTab : public TabOnABox {};

// The cashier picks another company while the purchase waits: the purchase's
// result is still asked for the company it was sent for (else the other
// company's last answer would show as this purchase's), and "نتيجه تراکنش"
// then asks for the one selected.
TEST_P(CompaniesTab, ResultAfterAPurchaseIsForTheCompanyItWasSentFor) {
  const TabCase& t = Tab();
  ASSERT_NO_FATAL_FAILURE(Start(0));
  for (const FormStep& s : t.steps) Do(s);
  constexpr Company kOther = kSadadProvider.company;  // never bought in this program
  bool chosen = false;
  auto live = std::make_shared<bool>(true);
  Whenever(
      live, 100, [&] { return !chosen && SimControlDll::TerminalSeen().purchases > 0; },
      [&] {
        chosen = true;
        Do(Chosen(u"CompRadioGroup", static_cast<int>(kOther) - 1));
      });
  UserClick(t.buy);
  *live = false;
  ASSERT_TRUE(chosen);
  EXPECT_EQ(Text(u"CompindxEdit"), u"10");
  EXPECT_TRUE(Boxes().empty()) << (Boxes().empty() ? "" : U8(Boxes()[0].text));
  EXPECT_EQ(U8(Form().Form().Status()), U8(t.message));
  for (const auto& [edit, text] : t.shown) EXPECT_EQ(U8(Text(edit)), U8(text)) << U8(edit);

  // The other company has no answer: its result and every field empty.
  UserClick(t.result);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(U8(Form().Form().Status()), "");
  for (const auto& [edit, text] : t.shown) EXPECT_EQ(U8(Text(edit)), "") << U8(edit);
}

INSTANTIATE_TEST_SUITE_P(ByNumber, CompaniesTab, testing::Values(kByNumber[2]), CaseName);

}  // namespace
}  // namespace qz::win32::test
