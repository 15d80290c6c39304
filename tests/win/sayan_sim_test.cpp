// Sayan Card purchases end to end through COM, in the simulated-box variant
// of the control, on the three box kinds: the PING, the acknowledgement and
// purchase frames and the acknowledgements of the answers travel through the
// selected box to the simulated terminal, and the answer's fields and
// message are read back, early-bound and through IDispatch. While the
// purchase waits the result method answers the busy text; a wait that only
// a cancel ends is ended by the host's timer.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>

#include "control/providers/common/companies.h"
#include "control/providers/sayan/sayan_provider.h"
#include "tests/sim/terminals/sayan_terminal.h"
#include "tests/win/support/com_test.h"
#include "tests/win/support/dispatch_call.h"
#include "tests/win/support/host_texts.h"
#include "tests/win/support/sim_control.h"

namespace qz::win32::test {
namespace {

constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شد";
constexpr char16_t kDecline[] = u"عدم موجودي کافي";
constexpr char16_t kBusy[] = u"تاليکس منتظر دريافت پاسخ از دستگاه است لطفا ابتدا عمليات را لغو کنيد";
constexpr char16_t kCancelWait[] = u"Cancel Wait";

// R_SayanCard_Buy's four in-out texts, in order.
enum Field { kResponseCode, kRrn, kTraceNumber, kDateTime, kFieldCount };

class SayanThroughCom : public SimBenchTest, public testing::WithParamInterface<int> {
 public:
  static std::u16string ReadBack(IQZPOS* pos, HostTexts<kFieldCount>& t) {
    BSTR res = nullptr;
    EXPECT_EQ(pos->R_SayanCard_Buy(t[0], t[1], t[2], t[3], &res), S_OK);
    return Bstr::Attach(res).Text();
  }

 protected:
  void Start(sim::SayanFault fault = sim::SayanFault::None) {
    ASSERT_TRUE(StartBench(GetParam(), static_cast<int>(kSayanProvider.company), 0, static_cast<int>(fault)));
  }
  VARIANT_BOOL Buy(long amount) {
    VARIANT_BOOL res = VARIANT_FALSE;
    EXPECT_EQ(pos_->Sayan_Buy(1, amount, 1, &res), S_OK);
    return res;
  }
};

TEST_P(SayanThroughCom, PurchaseIsAnsweredAndReadBack) {
  Start();
  EXPECT_EQ(Buy(1500), VARIANT_TRUE);
  const SimControlDll::Seen seen = SimControlDll::TerminalSeen();
  EXPECT_EQ(seen.requests, 3u);  // the PING, the purchase, the acknowledgement
  EXPECT_EQ(seen.purchases, 1u);
  EXPECT_EQ(seen.amount, "1500");

  HostTexts<kFieldCount> t;
  EXPECT_EQ(ReadBack(pos_.Get(), t), kSuccess);
  EXPECT_EQ(t.Text(kResponseCode), u"0");
  EXPECT_EQ(t.Text(kRrn), u"987654321098");
  EXPECT_EQ(t.Text(kTraceNumber), u"123456");
  EXPECT_EQ(t.Text(kDateTime), u"14/03/01 - 12:30:45");
}

TEST_P(SayanThroughCom, DeclineGivesThePersianMessage) {
  Start(sim::SayanFault::Decline);
  EXPECT_EQ(Buy(2500), VARIANT_TRUE);  // the answer was acknowledged
  HostTexts<kFieldCount> t;
  EXPECT_EQ(ReadBack(pos_.Get(), t), kDecline);
  EXPECT_EQ(t.Text(kResponseCode), u"51");
  EXPECT_EQ(t.Text(kRrn), u"");
}

// The host's timer, on the host's thread, asks for the result while the
// purchase waits, then cancels.
IQZPOS* g_cancelling = nullptr;
std::u16string g_busy;
void CALLBACK CancelTimer(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  if (!g_cancelling) return;
  HostTexts<kFieldCount> t;
  g_busy = SayanThroughCom::ReadBack(g_cancelling, t);
  EXPECT_EQ(t.Text(kResponseCode), u"host");
  EXPECT_EQ(g_cancelling->Sayan_Cancel(), S_OK);
}

TEST_P(SayanThroughCom, WaitWithoutAnEndIsBusyUntilTheHostsTimerCancels) {
  Start(sim::SayanFault::BadCode);
  g_cancelling = pos_.Get();
  g_busy.clear();
  ASSERT_NE(::SetTimer(nullptr, 0, 5000, &CancelTimer), 0u);
  EXPECT_EQ(Buy(1500), VARIANT_FALSE);  // no answer frame was acknowledged
  g_cancelling = nullptr;
  EXPECT_EQ(g_busy, kBusy);
  HostTexts<kFieldCount> t;
  EXPECT_EQ(ReadBack(pos_.Get(), t), kCancelWait);
}

// Through IDispatch, as a script host calls them.
TEST_P(SayanThroughCom, PurchaseAndReadBackThroughIDispatch) {
  Start();
  ComPtr<IDispatch> disp;
  ASSERT_EQ(pos_.As(disp), S_OK);
  Bstr amount(u"98000");
  Variant ret;
  ASSERT_EQ(InvokeMethod(disp.Get(), DispIdOf(disp.Get(), L"Sayan_Buy2"), {I2Arg(1), TextArg(amount), I2Arg(1)}, &ret),
            S_OK);
  ASSERT_EQ(ret.Get().vt, VT_BOOL);
  EXPECT_EQ(ret.Get().boolVal, VARIANT_TRUE);
  EXPECT_EQ(SimControlDll::TerminalSeen().amount, "98000");

  const InOutTextsCall r = InvokeWithInOutTexts(disp.Get(), DispIdOf(disp.Get(), L"R_SayanCard_Buy"), kFieldCount);
  ASSERT_EQ(r.hr, S_OK);
  ASSERT_EQ(r.result_type, VT_BSTR);
  EXPECT_EQ(r.result, kSuccess);
  EXPECT_EQ(r.texts[kTraceNumber], u"123456");
}

INSTANTIATE_TEST_SUITE_P(Boxes, SayanThroughCom, testing::Values(QzSimFeatureBox, QzSimReportBox, QzSimStorageBox),
                         [](const testing::TestParamInfo<int>& info) { return BoxCaseName(info.param); });

}  // namespace
}  // namespace qz::win32::test
