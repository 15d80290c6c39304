// Sadad purchases end to end to the simulated terminal of both models, over
// the real links on virtual time: through the simulated feature-report box,
// and through a report-model box (whose port messages go by the storage path
// and whose answers come back as input reports).
#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "control/providers/common/code_table.h"
#include "control/providers/sadad/sadad_exchange.h"
#include "tests/control/exchange_bench.h"
#include "tests/sim/terminals/sadad_terminal.h"

namespace qz {
namespace {

using Kind = sim::SadadSeenRequest::Kind;

enum class BoxKind { Feature, Report };
void PrintTo(BoxKind k, std::ostream* os) { *os << (k == BoxKind::Feature ? "feature box" : "report box"); }

class SadadEndToEnd : public ::testing::TestWithParam<std::tuple<BoxKind, int>>,
                      public test::ExchangeBench {
 protected:
  void SetUp() override {
    results.Of<SadadSlots>().pos_type = Model();
    if (Feature()) {
      SelectFeatureBox();
    } else {
      SelectReportBox();
    }
    ConnectTerminal(terminal);
    logic().faults.delay_ms = 2000;  // the terminal's time with the bank
    StartWatchdog(kSadadProvider.company);
  }
  static bool Feature() { return std::get<0>(GetParam()) == BoxKind::Feature; }
  static int Model() { return std::get<1>(GetParam()); }
  sim::BridgeBoxLogic& logic() { return Feature() ? box->logic : report_box->logic; }

  bool Buy(int32_t amount = 1500, int16_t factor = 7, int16_t port_no = 1) {
    return SadadPurchase(ctx, port.MessageBuffer, results, SadadBuyArgs(amount, factor, 1, port_no), true);
  }
  std::vector<Kind> Kinds() {
    std::vector<Kind> k;
    for (const auto& s : terminal.seen()) k.push_back(s.kind);
    return k;
  }
  std::vector<Kind> Exchange() {
    if (Model() == 1) return {Kind::Status, Kind::Type1Purchase};
    return {Kind::Type2Purchase};
  }
  std::u16string ResultMethod(std::array<std::u16string, 11>& out) {
    std::array<std::u16string*, 11> params;
    for (size_t i = 0; i < 11; ++i) params[i] = &out[i];
    return SadadResultMethod(ctx, results, params);
  }

  sim::SimSadadTerminal terminal{Model()};
};

TEST_P(SadadEndToEnd, PurchaseIsAnsweredAndReadBack) {
  ASSERT_TRUE(Buy());
  EXPECT_EQ(Kinds(), Exchange());
  ASSERT_EQ(logic().messages.size(), Exchange().size());
  EXPECT_EQ(logic().messages.back().port, 1);
  EXPECT_EQ(logic().messages.back().baud, 115200u);
  // A report-model box never gets port data as reports.
  EXPECT_TRUE(report_box->write_times.empty());
  EXPECT_EQ(storage.sent.size(), Feature() ? 0u : Exchange().size());
  if (!Feature()) {
    EXPECT_GE(report_box->input_reports_delivered, 7);  // header and six chunks
  }
  EXPECT_EQ(terminal.seen().back().amount, "1500");
  if (Model() == 2) {
    EXPECT_EQ(terminal.seen().back().persian_date, "14030512");
  }
  EXPECT_EQ(results.Of<SadadSlots>().last_text, kSadadSuccessText);
  EXPECT_EQ(port.WaitDepth, 0);
  EXPECT_FALSE(port.ExchangeRunning);

  std::array<std::u16string, 11> out;
  out.fill(u"host");
  EXPECT_EQ(ResultMethod(out), kSadadSuccessText);
  // The fields as the terminal sent them, padding included.
  const auto& sent = terminal.sent_fields();
  auto as_text = [](const std::string& s) { return std::u16string(s.begin(), s.end()); };
  EXPECT_EQ(out[0], u"00");
  EXPECT_EQ(out[1], u"0000000001500");
  EXPECT_EQ(out[2], as_text(sent[2]));
  EXPECT_EQ(out[3], as_text(sent[3]));
  EXPECT_EQ(out[5], as_text(sent[7]));   // RRN
  EXPECT_EQ(out[7], u"8/2/2024");
  EXPECT_EQ(out[8], u"10:20:30 AM");
  EXPECT_EQ(out[9], as_text(sent[10]));  // Merchant_ID
  EXPECT_EQ(out[10], as_text(sent[9]));  // Terminal_ID
  EXPECT_NE(out[2].find(u"6037991234567890"), std::u16string::npos);
}

TEST_P(SadadEndToEnd, DeclineGivesThePersianMessage) {
  terminal.fault = sim::SadadFault::Decline;
  ASSERT_TRUE(Buy());
  std::array<std::u16string, 11> out;
  EXPECT_EQ(ResultMethod(out), u"موجودي کافي نيست51");
  EXPECT_EQ(out[0], u"-1");
}

TEST_P(SadadEndToEnd, WaitWithoutAnswerEndsWithACancelFromATimer) {
  terminal.fault = sim::SadadFault::Garbage;
  const uint32_t start = loop.TickCount();
  CancelAfter(30000, kSadadProvider.company);
  loop.waits = 0;
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<SadadSlots>().last_text, kCancelWaitText);
  EXPECT_GE(TickDiff(loop.TickCount(), start), 30000u);
  // The bytes that are no answer stay there: the loop sleeps until something
  // comes rather than parsing them again every slice (model 1's are 1 ms).
  EXPECT_LE(loop.waits, 30 * 25);
  std::array<std::u16string, 11> out;
  EXPECT_EQ(ResultMethod(out), kCancelWaitText);
  EXPECT_FALSE(port.ExchangeRunning);
}

TEST_P(SadadEndToEnd, CancelDuringTheFirstWaitEndsTheExchange) {
  terminal.fault = sim::SadadFault::NoAck;
  logic().faults.delay_ms = 100000;
  CancelAfter(700, kSadadProvider.company);
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<SadadSlots>().last_text, kCancelWaitText);
  // Model 1 is cancelled in its acknowledgement wait: no purchase request.
  EXPECT_EQ(Kinds().size(), 1u);
}

TEST_P(SadadEndToEnd, SecondPurchaseDuringAWaitIsRefused) {
  std::optional<bool> nested;
  std::unique_ptr<Timer> t = loop.CreateTimer([&] {
    if (nested) return;
    nested = Buy(99, 1, 1);
  });
  t->SetInterval(1500);
  t->SetEnabled(true);
  ASSERT_TRUE(Buy());
  ASSERT_TRUE(nested.has_value());
  EXPECT_FALSE(*nested);
  EXPECT_EQ(Kinds(), Exchange());  // nothing of the second one went out
  EXPECT_EQ(results.Of<SadadSlots>().last_text, kSadadSuccessText);
}

TEST_P(SadadEndToEnd, RefusalsSendNothing) {
  EXPECT_FALSE(Buy(1500, 7, 0));
  EXPECT_FALSE(Buy(1500, 7, 4));
  results.Of<SadadSlots>().pos_type = 3;
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(logic().messages.empty());
  EXPECT_TRUE(storage.sent.empty());
}

TEST_P(SadadEndToEnd, NoBoxSelectedReturnsFalse) {
  selection.FeatureMode = false;
  selection.HidSelected = false;
  storage.selected = false;
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(terminal.seen().empty());
  EXPECT_FALSE(port.ExchangeRunning);
}

// With the feature link disarmed (a report-model box, or a feature-report
// box that is not list entry 1) and no storage box to write to, the request
// has no way out: it goes neither as feature nor as output reports.
TEST_P(SadadEndToEnd, NoStoragePathWithoutTheFeatureLinkReturnsFalse) {
  selection.FeatureMode = false;
  storage.selected = false;
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(terminal.seen().empty());
  EXPECT_TRUE(report_box->write_times.empty());
  EXPECT_EQ(box->sets, 0);
  EXPECT_EQ(port.WaitDepth, 0);
  EXPECT_FALSE(port.ExchangeRunning);
}

INSTANTIATE_TEST_SUITE_P(Boxes, SadadEndToEnd,
                         ::testing::Combine(::testing::Values(BoxKind::Feature, BoxKind::Report),
                                            ::testing::Values(1, 2)),
                         [](const auto& info) {
                           const bool feature = std::get<0>(info.param) == BoxKind::Feature;
                           return std::string(feature ? "feature_box" : "report_box") + "_model" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace qz
