// Behpardakht purchases end to end to the simulated terminal of both
// protocols, over the real links on virtual time: through the simulated
// feature-report box, and through a report-model box (whose port messages
// go by the storage path and whose answers come back as input reports).
#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "control/providers/behpardakht/behpardakht_exchange.h"
#include "control/providers/sadad/sadad_provider.h"
#include "tests/control/exchange_bench.h"
#include "tests/sim/terminals/behpardakht_terminal.h"

namespace qz {
namespace {

using Kind = sim::BehpardakhtSeenRequest::Kind;
using Fault = sim::BehpardakhtFault;

enum class BoxKind { Feature, Report };
void PrintTo(BoxKind k, std::ostream* os) { *os << (k == BoxKind::Feature ? "feature box" : "report box"); }

class BehpardakhtEndToEnd : public ::testing::TestWithParam<std::tuple<BoxKind, int>>,
                            public test::ExchangeBench {
 protected:
  void SetUp() override {
    SelectBehpardakhtProtocol(results, static_cast<int16_t>(Protocol()));
    if (Feature()) {
      SelectFeatureBox();
      // The feature box is read once per poll: a host that gives the ready
      // query its second polls more often than the default second.
      link->Check_Interval(100);
    } else {
      SelectReportBox();
    }
    ConnectTerminal(terminal);
    logic().faults.delay_ms = 200;
    StartWatchdog(kBehpardakhtProvider.company);
  }
  static bool Feature() { return std::get<0>(GetParam()) == BoxKind::Feature; }
  static int Protocol() { return std::get<1>(GetParam()); }
  sim::BridgeBoxLogic& logic() { return Feature() ? box->logic : report_box->logic; }

  bool Buy(int32_t amount = 1500, int16_t port_no = 1) {
    return BehpardakhtPurchase(ctx, port.MessageBuffer, results,
                               BehpardakhtBuyArgs(amount, 7, u"thanks", port_no));
  }
  std::vector<Kind> Kinds() {
    std::vector<Kind> k;
    for (const auto& s : terminal.seen()) k.push_back(s.kind);
    return k;
  }
  std::vector<Kind> Exchange() {
    if (Protocol() == 1) return {Kind::ReadyQuery, Kind::Purchase1};
    return {Kind::Purchase3};
  }
  std::u16string Success() {
    return Protocol() == 1 ? u"تراکنش با موفقيت انجام شده است" : u"تراکنش با موفقيت انجام شد";
  }
  std::u16string ResultMethod(std::array<std::u16string, 10>& out) {
    std::array<std::u16string*, 10> params;
    for (size_t i = 0; i < 10; ++i) params[i] = &out[i];
    return BehpardakhtResultMethod(ctx, results, params);
  }

  sim::SimBehpardakhtTerminal terminal{Protocol()};
};

TEST_P(BehpardakhtEndToEnd, PurchaseIsAnsweredAndReadBack) {
  ASSERT_TRUE(Buy());
  EXPECT_EQ(Kinds(), Exchange());
  ASSERT_EQ(logic().messages.size(), Exchange().size());
  EXPECT_EQ(logic().messages.back().port, 1);
  EXPECT_EQ(logic().messages.back().baud, 115200u);
  EXPECT_TRUE(report_box->write_times.empty());
  EXPECT_EQ(storage.sent.size(), Feature() ? 0u : Exchange().size());
  EXPECT_EQ(terminal.seen().back().amount, "1500");
  EXPECT_EQ(results.Of<BehpardakhtSlots>().last_text, Success());
  EXPECT_EQ(port.WaitDepth, 0);
  EXPECT_FALSE(port.ExchangeRunning);

  std::array<std::u16string, 10> out;
  out.fill(u"host");
  EXPECT_EQ(ResultMethod(out), Success());
  EXPECT_EQ(out[0], u"00");
  EXPECT_EQ(out[3], u"123456789012");
  EXPECT_EQ(out[5], u"12345678");
  EXPECT_EQ(out[9], Protocol() == 1 ? u"0" : u"789012");
}

TEST_P(BehpardakhtEndToEnd, DeclineGivesThePersianMessage) {
  terminal.fault = Fault::Decline;
  ASSERT_TRUE(Buy());
  std::array<std::u16string, 10> out;
  EXPECT_EQ(ResultMethod(out), u"موجودي حساب کافي نيست");
  EXPECT_EQ(out[0], u"51");
}

TEST_P(BehpardakhtEndToEnd, EarlyFrameThenTheAnswer) {
  terminal.status_first = true;
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<BehpardakhtSlots>().last_text, Success());
  EXPECT_EQ(results.Of<BehpardakhtSlots>().result.Response_Code, u"00");
}

TEST_P(BehpardakhtEndToEnd, WaitWithoutAResultEndsWithACancelFromATimer) {
  // Protocol 1: an answer that never completes; protocol 3: a code without a row.
  terminal.fault = Protocol() == 1 ? Fault::ShortAnswer : Fault::UnknownCode;
  const uint32_t start = loop.TickCount();
  CancelAfter(30000, kBehpardakhtProvider.company);
  loop.waits = 0;
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<BehpardakhtSlots>().last_text, kCancelWaitText);
  EXPECT_GE(TickDiff(loop.TickCount(), start), 30000u);
  // The answer turned down stays there: the loop sleeps until something
  // comes rather than parsing it again at once.
  EXPECT_LE(loop.waits, 30 * 25);
  std::array<std::u16string, 10> out;
  EXPECT_EQ(ResultMethod(out), kCancelWaitText);
  EXPECT_FALSE(port.ExchangeRunning);
}

TEST_P(BehpardakhtEndToEnd, AnotherProvidersCancelEndsTheWaitToo) {
  terminal.fault = Fault::Garbage;
  CancelAfter(5000, kSadadProvider.company);
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<BehpardakhtSlots>().last_text, kCancelWaitText);
}

TEST_P(BehpardakhtEndToEnd, SecondPurchaseDuringAWaitIsRefused) {
  std::optional<bool> nested;
  std::unique_ptr<Timer> t = loop.CreateTimer([&] {
    if (nested) return;
    nested = Buy(99, 1);
  });
  t->SetInterval(150);
  t->SetEnabled(true);
  ASSERT_TRUE(Buy());
  ASSERT_TRUE(nested.has_value());
  EXPECT_FALSE(*nested);
  EXPECT_EQ(Kinds(), Exchange());
  EXPECT_EQ(results.Of<BehpardakhtSlots>().last_text, Success());
}

TEST_P(BehpardakhtEndToEnd, RefusalsSendNothing) {
  EXPECT_FALSE(Buy(1500, 0));
  EXPECT_FALSE(Buy(1500, 4));
  if (Protocol() == 3) { EXPECT_FALSE(Buy(-1500)); }
  EXPECT_TRUE(logic().messages.empty());
  EXPECT_TRUE(storage.sent.empty());
}

TEST_P(BehpardakhtEndToEnd, NoStoragePathWithoutTheFeatureLinkReturnsFalse) {
  selection.FeatureMode = false;
  storage.selected = false;
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(terminal.seen().empty());
  EXPECT_EQ(box->sets, 0);
  EXPECT_FALSE(port.ExchangeRunning);
}

INSTANTIATE_TEST_SUITE_P(Boxes, BehpardakhtEndToEnd,
                         ::testing::Combine(::testing::Values(BoxKind::Feature, BoxKind::Report),
                                            ::testing::Values(1, 3)),
                         [](const auto& info) {
                           const bool feature = std::get<0>(info.param) == BoxKind::Feature;
                           return std::string(feature ? "feature_box" : "report_box") + "_protocol" +
                                  std::to_string(std::get<1>(info.param));
                         });

// Protocol 1's ready query through both boxes.
class BehpardakhtReadyEndToEnd : public ::testing::TestWithParam<BoxKind>, public test::ExchangeBench {
 protected:
  void SetUp() override {
    SelectBehpardakhtProtocol(results, 1);
    if (GetParam() == BoxKind::Feature) {
      SelectFeatureBox();
      link->Check_Interval(100);
    } else {
      SelectReportBox();
    }
    ConnectTerminal(terminal);
  }
  sim::BridgeBoxLogic& logic() { return GetParam() == BoxKind::Feature ? box->logic : report_box->logic; }
  bool Buy() { return BehpardakhtPurchase(ctx, port.MessageBuffer, results, BehpardakhtBuyArgs(1500, 7, u"", 2)); }
  sim::SimBehpardakhtTerminal terminal{1};
};

TEST_P(BehpardakhtReadyEndToEnd, UnansweredQueryGivesFalseAfterAboutASecond) {
  terminal.fault = Fault::NoAck;
  const uint32_t start = loop.TickCount();
  EXPECT_FALSE(Buy());
  const uint32_t spent = TickDiff(loop.TickCount(), start);
  EXPECT_GE(spent, 1000u);
  EXPECT_LT(spent, 1500u);
  ASSERT_EQ(logic().messages.size(), 1u);  // only the query
  EXPECT_EQ(logic().messages[0].data, "Ready?");
  EXPECT_FALSE(port.ExchangeRunning);
}

TEST_P(BehpardakhtReadyEndToEnd, QueryAnsweredTooLateGivesFalse) {
  logic().faults.delay_ms = 1500;
  EXPECT_FALSE(Buy());
  EXPECT_EQ(logic().messages.size(), 1u);
}

TEST_P(BehpardakhtReadyEndToEnd, NoBoxFoundSinceTheStartSendsNothing) {
  selection.DeviceReady = false;
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(logic().messages.empty());
  EXPECT_TRUE(storage.sent.empty());
}

INSTANTIATE_TEST_SUITE_P(Boxes, BehpardakhtReadyEndToEnd, ::testing::Values(BoxKind::Feature, BoxKind::Report),
                         [](const auto& info) {
                           return std::string(info.param == BoxKind::Feature ? "feature_box" : "report_box");
                         });

}  // namespace
}  // namespace qz
