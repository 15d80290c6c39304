// Pasargad requests end to end through COM, in the simulated-box variant of
// the control, on each kind of box: a purchase answered by the simulated
// terminal and read back early-bound, a decline, a wait that a timer of the
// host cancels, Pasargad_Buy2 and R_Pasargad_Buy through IDispatch, and the
// cancel of the transaction called from the host's timer while a purchase
// waits, as the sample host does.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "control/providers/common/companies.h"
#include "control/providers/pasargad/pasargad_provider.h"
#include "tests/sim/terminals/pasargad_terminal.h"
#include "tests/win/support/cancel_timer.h"
#include "tests/win/support/com_test.h"
#include "tests/win/support/dispatch_call.h"
#include "tests/win/support/host_texts.h"
#include "tests/win/support/sim_control.h"

namespace qz::win32::test {
namespace {

constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شد";
constexpr char16_t kDecline[] = u"عدم موجودي کافي";
constexpr char16_t kCancelWait[] = u"Cancel Wait";

// R_Pasargad_Buy's eleven in-out texts, in order.
enum Field {
  kRequestNumber, kStatus, kAmount, kCardNumber, kSerial, kDateTime, kRrn, kTerminalNumber,
  kMarketId, kSoftware, kUniqueSerial, kFieldCount
};

struct Result {
  HRESULT hr = E_FAIL;
  std::u16string res;
  std::array<std::u16string, kFieldCount> fields;
};

class PasargadThroughCom : public SimBenchTest, public testing::WithParamInterface<int> {
 protected:
  int Box() const { return GetParam(); }

  void Start(sim::PasargadFault fault = sim::PasargadFault::None) {
    ASSERT_TRUE(StartBench(Box(), static_cast<int>(kPasargadProvider.company), 0, static_cast<int>(fault)));
  }

  VARIANT_BOOL Buy(long amount) {
    VARIANT_BOOL res = VARIANT_FALSE;
    Bstr empty(u"");
    EXPECT_EQ(pos_->Pasargad_Buy(1, 0, 0, 0, 1245, amount, empty.Get(), empty.Get(), empty.Get(),
                                 empty.Get(), empty.Get(), 1, &res),
              S_OK);
    return res;
  }

  Result ReadBack() {
    HostTexts<kFieldCount> t;
    Bstr res;
    Result r;
    r.hr = pos_->R_Pasargad_Buy(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10], res.Put());
    for (int i = 0; i < kFieldCount; ++i) r.fields[i] = t.Text(i);
    r.res = res.Text();
    return r;
  }
};

TEST_P(PasargadThroughCom, PurchaseIsAnsweredByTheTerminalAndReadBack) {
  Start();
  EXPECT_EQ(Buy(1500), VARIANT_TRUE);
  const SimControlDll::Seen seen = SimControlDll::TerminalSeen();
  EXPECT_EQ(seen.requests, 1u);
  EXPECT_EQ(seen.purchases, 1u);  // read whole, its digest right
  EXPECT_EQ(seen.amount, "1500");

  const Result r = ReadBack();
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, kSuccess);
  EXPECT_EQ(r.fields[kRequestNumber], u"1245");
  EXPECT_EQ(r.fields[kStatus], u"000");
  EXPECT_EQ(r.fields[kAmount], u"000000001500");
  EXPECT_EQ(r.fields[kCardNumber], u"603799******1234");
  EXPECT_EQ(r.fields[kRrn], u"123456789012345");
  EXPECT_EQ(r.fields[kUniqueSerial], u"98765");
}

TEST_P(PasargadThroughCom, DeclineGivesThePersianMessage) {
  Start(sim::PasargadFault::Decline);
  EXPECT_EQ(Buy(2500), VARIANT_TRUE);
  const Result r = ReadBack();
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, kDecline);
  EXPECT_EQ(r.fields[kStatus], u"051");
}

// The host's timer, on the host's thread, cancels the transaction while a
// purchase waits, as the sample host's "Cancel Transaction" button does.
IQZPOS* g_control = nullptr;
int g_calls = 0;
VARIANT_BOOL g_nested = VARIANT_FALSE;
void CALLBACK CancelTransactionTimer(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  ++g_calls;
  if (g_control) EXPECT_EQ(g_control->Pasargad_Cancel_Transaction(1, 1, &g_nested), S_OK);
}

TEST_P(PasargadThroughCom, WaitWithoutAnswerEndsWithACancelFromTheHostsTimer) {
  // The terminal sends only messages the control does not act on.
  Start(sim::PasargadFault::OtherCode);
  const HostCancelTimer cancel(pos_.Get(), 2500, &IQZPOS::Pasargad_Cancel);
  ASSERT_TRUE(cancel.started());
  EXPECT_EQ(Buy(1500), VARIANT_TRUE);
  EXPECT_EQ(cancel.fired(), 1);
  const Result r = ReadBack();
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, kCancelWait);
  EXPECT_EQ(r.fields[kStatus], u"");  // emptied when the request went out
}

// Through IDispatch, as a script host calls it: Pasargad_Buy2 with texts (a
// charge purchase), then R_Pasargad_Buy with its in-out texts by reference.
TEST_P(PasargadThroughCom, ChargePurchaseAndReadBackThroughIDispatch) {
  Start();
  ComPtr<IDispatch> disp;
  ASSERT_EQ(pos_.As(disp), S_OK);
  const DISPID buy2 = DispIdOf(disp.Get(), L"Pasargad_Buy2");
  const DISPID result = DispIdOf(disp.Get(), L"R_Pasargad_Buy");
  EXPECT_EQ(buy2, 250);
  EXPECT_EQ(result, 221);
  // DeviceNO, ProcessType, Transaction_Type (a charge purchase), Estelam_Type,
  // RequestNO, Amount_Charge, Sharge_Code, four texts more, PortNO.
  const Bstr request(u"0077"), amount(u"98000"), charge(u"99"), empty(u"");
  Variant ret;
  ASSERT_EQ(InvokeMethod(disp.Get(), buy2,
                         {I2Arg(1), I2Arg(0), I2Arg(1), I2Arg(0), TextArg(request), TextArg(amount), TextArg(charge),
                          TextArg(empty), TextArg(empty), TextArg(empty), TextArg(empty), I2Arg(1)},
                         &ret),
            S_OK);
  ASSERT_EQ(ret.Get().vt, VT_BOOL);
  EXPECT_EQ(ret.Get().boolVal, VARIANT_TRUE);
  EXPECT_EQ(SimControlDll::TerminalSeen().amount, "98000");

  const InOutTextsCall r = InvokeWithInOutTexts(disp.Get(), result, kFieldCount);
  ASSERT_EQ(r.hr, S_OK);
  ASSERT_EQ(r.result_type, VT_BSTR);
  EXPECT_EQ(r.result, kSuccess);
  // The terminal answers with the first four characters of field 1.
  EXPECT_EQ(r.texts[kRequestNumber], u"0077");
  EXPECT_EQ(r.texts[kAmount], u"000000098000");
}

std::string CaseName(const testing::TestParamInfo<int>& info) { return BoxCaseName(info.param); }

INSTANTIATE_TEST_SUITE_P(Boxes, PasargadThroughCom,
                         testing::Values(QzSimFeatureBox, QzSimReportBox, QzSimStorageBox), CaseName);

using PasargadCancelTransactionThroughCom = PasargadThroughCom;

// The sample host's "Cancel Transaction" while the purchase waits: the call
// runs at once inside the wait, and the purchase goes on to its answer.
TEST_P(PasargadCancelTransactionThroughCom, CalledFromTheHostsTimerDuringTheWait) {
  Start();
  g_control = pos_.Get();
  g_calls = 0;
  g_nested = VARIANT_FALSE;
  ASSERT_NE(::SetTimer(nullptr, 0, 50, &CancelTransactionTimer), 0u);
  EXPECT_EQ(Buy(1500), VARIANT_TRUE);
  g_control = nullptr;
  EXPECT_EQ(g_calls, 1);
  EXPECT_EQ(g_nested, VARIANT_TRUE);
  // The purchase and the 47 bytes sent again, which are no request.
  const SimControlDll::Seen seen = SimControlDll::TerminalSeen();
  EXPECT_EQ(seen.requests, 2u);
  EXPECT_EQ(seen.purchases, 1u);
  const Result r = ReadBack();
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.res, kSuccess);
  EXPECT_EQ(r.fields[kStatus], u"000");
}

INSTANTIATE_TEST_SUITE_P(Boxes, PasargadCancelTransactionThroughCom, testing::Values(QzSimFeatureBox),
                         CaseName);

}  // namespace
}  // namespace qz::win32::test
