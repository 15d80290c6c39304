// Orvalin with the real 64-bit control, made by the simulated-box DLL's
// class factory registered in process, on each kind of simulated box with
// a Sadad terminal behind it: the cashier's road on tab 1 (start-up count
// and name, selection, a purchase with its fields and message), a
// decline, a wait ended by "Cancel Wait" with a nested "Buy Transaction 2"
// refused meanwhile, and the window closed during a wait.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>

#include "control/exchange/exchange_types.h"
#include "control/providers/common/companies.h"
#include "control/providers/sadad/sadad_provider.h"
#include "sample/host/rows.h"
#include "tests/sim/terminals/sadad_terminal.h"
#include "tests/win/orvalin/bench_form.h"

namespace qz::win32::test {
namespace {

constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شد";
constexpr char16_t kDecline[] = u"موجودي کافي نيست51";

class OrvalinOnABox : public OrvalinOnABench, public testing::WithParamInterface<int> {
 protected:
  int Box() const { return GetParam(); }

  // The bench, then the form, then the Sadad model of the terminal.
  void Start(sim::SadadFault fault) {
    ASSERT_NO_FATAL_FAILURE(
        StartOnBox(Box(), static_cast<int>(kSadadProvider.company), 1, static_cast<int>(fault)));
    Pick(u"Sadad_ComboBox", 0);
    UserClick(u"SelectPOSModelButton");
    ASSERT_TRUE(Boxes().empty());
  }
};

TEST_P(OrvalinOnABox, CashiersRoadBuysOnTab1AndShowsTheAnswer) {
  Start(sim::SadadFault::None);
  Type(u"SadadAmountEdit", u"1500");
  UserClick(u"SadadButton");
  EXPECT_TRUE(Boxes().empty());
  const SimControlDll::Seen seen = SimControlDll::TerminalSeen();
  EXPECT_EQ(seen.purchases, 1u);
  EXPECT_EQ(seen.amount, "1500");
  EXPECT_EQ(Form().Form().Status(), kSuccess);
  EXPECT_EQ(Text(u"SadadResponseEdit"), u"00");
  EXPECT_EQ(Text(u"SadadP_AmountEdit"), u"0000000001500");
  EXPECT_NE(Text(u"SadadCardNOEdit").find(u"6037991234567890"), std::u16string::npos);
  EXPECT_NE(Text(u"SadadRRNEdit").find(u"123456789012"), std::u16string::npos);
  EXPECT_NE(Text(u"SadadTerminalIDEdit").find(u"12345678"), std::u16string::npos);
  EXPECT_FALSE(Text(u"SadadTransactionDateEdit").empty());
  EXPECT_TRUE(C(u"SadadButton").Enabled());
}

TEST_P(OrvalinOnABox, DeclineShowsThePersianMessage) {
  Start(sim::SadadFault::Decline);
  UserClick(u"SadadButton");
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Form().Form().Status(), kDecline);
  EXPECT_EQ(Text(u"SadadResponseEdit"), u"-1");
}

TEST_P(OrvalinOnABox, WaitEndsWithCancelWaitANestedPurchaseIsRefusedAndClosingCancelsTheNext) {
  // The terminal answers nothing a purchase can end with.
  Start(sim::SadadFault::Garbage);
  bool firstOff = false, secondOn = false;
  After(600, [&] {
    UserClick(u"Button1");  // refused by the control: the failure box
    firstOff = !C(u"SadadButton").Enabled();
    secondOn = C(u"Button1").Enabled();
    UserClick(u"SadadCancelButton");
  });
  UserClick(u"SadadButton");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, orvalin::kFailureText);
  EXPECT_TRUE(firstOff);
  EXPECT_TRUE(secondOn);
  EXPECT_EQ(Form().Form().Status(), kCancelWaitText);
  EXPECT_TRUE(C(u"SadadButton").Enabled());
  const UINT requests = SimControlDll::TerminalSeen().requests;
  EXPECT_GE(requests, 1u);  // the refused one sent nothing

  // Closed while the next one waits: it is cancelled and shows nothing,
  // and the window and the control go once it has returned.
  HWND window = Form().Window();
  Type(u"SadadResponseEdit", u"before");
  After(600, [&] { ::PostMessageW(window, WM_CLOSE, 0, 0); });
  UserClick(u"SadadButton");
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_GT(SimControlDll::TerminalSeen().requests, requests);
  PumpQueued();
  EXPECT_TRUE(QuitSeen());
}

std::string BoxName(const testing::TestParamInfo<int>& info) {
  return info.param == QzSimFeatureBox  ? "feature_box"
         : info.param == QzSimReportBox ? "report_box"
                                        : "storage_box";
}

INSTANTIATE_TEST_SUITE_P(Boxes, OrvalinOnABox,
                         testing::Values(QzSimFeatureBox, QzSimReportBox, QzSimStorageBox),
                         BoxName);

}  // namespace
}  // namespace qz::win32::test
