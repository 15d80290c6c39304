// Every provider by its company number through COM, in the simulated-box
// variant of the control: POS_Send's purchase reaches the company's simulated
// terminal through one of the three box kinds (each kind in turn), and
// POS_Response reads the seven common fields back; a wait is ended by
// Cancel_Wait from the host's timer; the numbers outside 1 to 12, a company
// that is no number, and POS_Response2; early-bound and through IDispatch.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/exchange/exchange_types.h"
#include "control/providers/common/companies.h"
#include "tests/sim/terminals/mabna_terminal.h"
#include "tests/win/support/com_test.h"
#include "tests/win/support/dispatch_call.h"
#include "tests/win/support/host_texts.h"
#include "tests/win/support/provider_cases.h"
#include "tests/win/support/sim_control.h"

namespace qz::win32::test {
namespace {

// POS_Response's seven in-out texts, in order.
enum Common {
  kResponseCode,
  kCardNumber,
  kActionCode,
  kRrn,
  kTraceNo,
  kTerminalId,
  kSn,
  kCommonCount
};

// A company's purchase by number, from its row of the provider cases.
struct Row {
  int company;
  int model;
  ByNumber by_number;
};

std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (const ProviderCase& c : ProviderCases())
    if (c.by_number.factor) rows.push_back({c.company, c.model, c.by_number});
  return rows;
}

// Each box kind in turn, by company.
int BoxOf(int company) {
  const int kinds[] = {QzSimFeatureBox, QzSimReportBox, QzSimStorageBox};
  return kinds[company % 3];
}

class CompanyNumbersBench : public SimBenchTest {
 protected:
  void Start(int company, int model, int box, int fault = 0) {
    ASSERT_TRUE(StartBench(box, company, model, fault));
    // A host that reads a feature box more often than each second.
    ASSERT_EQ(pos_->Check_Interval(100), S_OK);
  }
  HRESULT Send(const char16_t* company, const char16_t* factor, VARIANT_BOOL* res) {
    Bstr c(company), amount(u"5000"), f(factor), text(u"abc");
    return pos_->POS_Send(c.Get(), amount.Get(), f.Get(), text.Get(), 1, res);
  }
  std::u16string Response(short company, HostTexts<kCommonCount>& t) {
    BSTR res = nullptr;
    EXPECT_EQ(pos_->POS_Response(company, t[0], t[1], t[2], t[3], t[4], t[5], t[6], &res), S_OK);
    return Bstr::Attach(res).Text();
  }
};

class ByCompanyNumber : public CompanyNumbersBench, public testing::WithParamInterface<Row> {};

TEST_P(ByCompanyNumber, PurchaseIsAnsweredAndTheCommonFieldsReadBack) {
  const Row& row = GetParam();
  Start(row.company, row.model, BoxOf(row.company));
  const std::string digits = std::to_string(row.company);
  const std::u16string number(digits.begin(), digits.end());
  VARIANT_BOOL res = VARIANT_FALSE;
  ASSERT_EQ(Send(number.c_str(), row.by_number.factor, &res), S_OK);
  EXPECT_EQ(res, VARIANT_TRUE);
  const SimControlDll::Seen seen = SimControlDll::TerminalSeen();
  EXPECT_EQ(seen.purchases, 1u);
  EXPECT_EQ(seen.amount, "5000");

  HostTexts<kCommonCount> t;
  EXPECT_EQ(Response(static_cast<short>(row.company), t), row.by_number.result);
  EXPECT_NE(t.Text(kRrn), u"host");
  EXPECT_FALSE(t.Text(kRrn).empty());
  if (row.by_number.s_n) {
    EXPECT_EQ(t.Text(kSn), row.by_number.s_n);
  }
  if (row.company == 11) {
    EXPECT_EQ(t.Text(kTraceNo), t.Text(kRrn));
  }
}

// One row a company of the list, each company once.
TEST(CompanyNumberRows, EveryCompanyHasOne) {
  std::vector<int> numbers, with_rows;
  for (const CompanyInfo& c : Companies()) numbers.push_back(c.Number());
  for (const Row& row : Rows()) with_rows.push_back(row.company);
  EXPECT_EQ(with_rows, numbers);
}

INSTANTIATE_TEST_SUITE_P(Companies, ByCompanyNumber, testing::ValuesIn(Rows()),
                         [](const testing::TestParamInfo<Row>& info) {
                           return "company_" + std::to_string(info.param.company) + "_" +
                                  BoxCaseName(BoxOf(info.param.company));
                         });

// The host's timer that calls Cancel_Wait(company) once, from the loop.
struct CancelWaitTimer {
  static void CALLBACK Fire(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    VARIANT_BOOL res = VARIANT_FALSE;
    hr = pos->Cancel_Wait(company, &res);
    answered = res;
    ++fired;
  }
  static inline IQZPOS* pos = nullptr;
  static inline short company = 0;
  static inline HRESULT hr = E_FAIL;
  static inline VARIANT_BOOL answered = VARIANT_FALSE;
  static inline int fired = 0;
};

class CompanyNumbersThroughCom : public CompanyNumbersBench {};

TEST_F(CompanyNumbersThroughCom, CancelWaitFromTheHostsTimerEndsTheWait) {
  Start(11, 0, QzSimReportBox, static_cast<int>(sim::MabnaFault::UnknownSwitch));
  CancelWaitTimer::pos = pos_.Get();
  CancelWaitTimer::company = 11;
  CancelWaitTimer::fired = 0;
  ASSERT_NE(::SetTimer(nullptr, 0, 2000, &CancelWaitTimer::Fire), 0u);
  VARIANT_BOOL res = VARIANT_FALSE;
  ASSERT_EQ(Send(u"11", u"123", &res), S_OK);
  EXPECT_EQ(res, VARIANT_TRUE);
  EXPECT_EQ(CancelWaitTimer::fired, 1);
  EXPECT_EQ(CancelWaitTimer::hr, S_OK);
  EXPECT_EQ(CancelWaitTimer::answered, VARIANT_TRUE);
  HostTexts<kCommonCount> t;
  EXPECT_EQ(Response(11, t), kCancelWaitText);
  EXPECT_EQ(t.Text(kResponseCode), u"02");  // the record's switch code was stored
  CancelWaitTimer::pos = nullptr;
}

TEST_F(CompanyNumbersThroughCom, NumbersThatCallNothingAndPosResponse2) {
  Start(11, 0, QzSimFeatureBox);
  // Outside 1 to 12: nothing sent, Res as the caller passed it.
  for (VARIANT_BOOL passed : {VARIANT_TRUE, VARIANT_FALSE}) {
    VARIANT_BOOL res = passed;
    EXPECT_EQ(Send(u"13", u"123", &res), S_OK);
    EXPECT_EQ(res, passed);
  }
  // No number: the conversion error, nothing sent.
  VARIANT_BOOL res = VARIANT_TRUE;
  EXPECT_EQ(Send(u"abc", u"123", &res), E_FAIL);
  EXPECT_EQ(SimControlDll::TerminalSeen().requests, 0u);
  for (short company : {13, 0, -1}) {
    HostTexts<kCommonCount> t;
    EXPECT_EQ(Response(company, t), u"");
    for (size_t i = 0; i < kCommonCount; ++i) EXPECT_EQ(t.Text(i), u"host");
    VARIANT_BOOL cancelled = VARIANT_FALSE;
    EXPECT_EQ(pos_->Cancel_Wait(company, &cancelled), S_OK);
    EXPECT_EQ(cancelled, VARIANT_TRUE);
  }
  EXPECT_EQ(pos_->Cancel_Wait(11, nullptr), E_POINTER);

  // Through IDispatch, with a number whose low 16 bits are 11.
  ComPtr<IDispatch> disp;
  ASSERT_EQ(pos_.As(disp), S_OK);
  Bstr company(u"65547"), amount(u"98000"), factor(u"123"), text(u"receipt");
  Variant ret;
  ASSERT_EQ(
      InvokeMethod(disp.Get(), DispIdOf(disp.Get(), L"POS_Send"),
                   {TextArg(company), TextArg(amount), TextArg(factor), TextArg(text), I2Arg(1)},
                   &ret),
      S_OK);
  ASSERT_EQ(ret.Get().vt, VT_BOOL);
  EXPECT_EQ(ret.Get().boolVal, VARIANT_TRUE);
  EXPECT_EQ(SimControlDll::TerminalSeen().amount, "98000");

  const InOutTextsCall r =
      InvokeWithInOutTexts(disp.Get(), DispIdOf(disp.Get(), L"POS_Response2"), 8);
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.result, u"Test");
  for (const std::u16string& t : r.texts) EXPECT_EQ(t, u"host");
  BSTR res2 = nullptr;
  HostTexts<8> eight;
  EXPECT_EQ(pos_->POS_Response2(eight[0], eight[1], eight[2], eight[3], eight[4], eight[5],
                                eight[6], eight[7], &res2),
            S_OK);
  EXPECT_EQ(Bstr::Attach(res2).Text(), u"Test");
}

}  // namespace
}  // namespace qz::win32::test
