// Pardakht Novin Arian purchases of both forms end to end to the simulated
// terminal over the real links on virtual time: the feature-report box, the
// report-model box and a storage box alone.
#include <gtest/gtest.h>

#include <tuple>

#include "control/providers/arian/arian_exchange.h"
#include "tests/control/provider_bench.h"
#include "tests/sim/terminals/arian_terminal.h"

namespace qz {
namespace {

using Kind = sim::ArianSeenRequest::Kind;
using test::BoxKind;
constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شد";

class ArianEndToEnd : public ::testing::TestWithParam<std::tuple<BoxKind, bool>>, public test::HidBoxBench {
 protected:
  void SetUp() override { Start(std::get<0>(GetParam()), terminal, kArianProvider.company, 2000); }
  static bool Second() { return std::get<1>(GetParam()); }
  bool Buy() {
    return Second() ? ArianPurchase2(ctx, port.MessageBuffer, results, u"15000", 1)
                    : ArianPurchase(ctx, port.MessageBuffer, results, u"15000", u"", 1);
  }
  std::vector<Kind> Kinds() {
    std::vector<Kind> k;
    for (const auto& s : terminal.seen()) k.push_back(s.kind);
    return k;
  }
  std::vector<Kind> Exchange() const {
    if (!Second()) return {Kind::Form1};
    return {Kind::Handshake, Kind::Form2};
  }
  std::u16string ResultMethod(std::array<std::u16string, 8>& out) {
    std::array<std::u16string*, 8> params;
    for (size_t i = 0; i < 8; ++i) params[i] = &out[i];
    return ArianResultMethod(ctx, results, params);
  }

  sim::SimArianTerminal terminal;
};

TEST_P(ArianEndToEnd, PurchaseIsAnsweredAndReadBack) {
  ASSERT_TRUE(Buy());
  EXPECT_EQ(Kinds(), Exchange());
  ASSERT_EQ(logic().messages.size(), Exchange().size());
  EXPECT_EQ(logic().messages.back().port, 1);
  EXPECT_EQ(storage.sent.size(), Feature() ? 0u : Exchange().size());
  EXPECT_EQ(results.Of<ArianSlots>().last_text, kSuccess);
  EXPECT_FALSE(port.ExchangeRunning);

  std::array<std::u16string, 8> out;
  out.fill(u"host");
  EXPECT_EQ(ResultMethod(out), kSuccess);
  EXPECT_EQ(out[0], u"0");
  EXPECT_EQ(out[1], u"2");
  EXPECT_EQ(out[7], u"15000");
}

TEST_P(ArianEndToEnd, DeclineGivesThePersianMessage) {
  terminal.fault = sim::ArianFault::Decline;
  ASSERT_TRUE(Buy());
  std::array<std::u16string, 8> out;
  EXPECT_EQ(ResultMethod(out), u"موجودي حساب کافي نيست - تراکنش لغو شد ");
  EXPECT_EQ(out[0], u"51");
}

TEST_P(ArianEndToEnd, CodeWithoutARowWaitsUntilACancelFromATimer) {
  terminal.fault = sim::ArianFault::UnknownCode;
  const uint32_t start = loop.TickCount();
  CancelAfter(30000, kArianProvider.company);
  loop.waits = 0;
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<ArianSlots>().last_text, kCancelWaitText);
  EXPECT_GE(TickDiff(loop.TickCount(), start), 30000u);
  EXPECT_LE(loop.waits, 30 * 25);
  std::array<std::u16string, 8> out;
  EXPECT_EQ(ResultMethod(out), kCancelWaitText);
  EXPECT_EQ(out[0], u"45");
}

INSTANTIATE_TEST_SUITE_P(Boxes, ArianEndToEnd,
                         ::testing::Combine(::testing::Values(BoxKind::Feature, BoxKind::Report),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == BoxKind::Feature ? "feature_box"
                                                                                          : "report_box") +
                                  (std::get<1>(info.param) ? "_second_form" : "_first_form");
                         });

class ArianHandshakeEndToEnd : public ::testing::TestWithParam<BoxKind>, public test::HidBoxBench {
 protected:
  void SetUp() override { Start(GetParam(), terminal, kArianProvider.company, 2000); }
  sim::SimArianTerminal terminal;
};

TEST_P(ArianHandshakeEndToEnd, UnansweredHandshakeReturnsFalseWithNothingMoreSent) {
  terminal.fault = sim::ArianFault::NoHandshakeReply;
  const uint32_t start = loop.TickCount();
  EXPECT_FALSE(ArianPurchase2(ctx, port.MessageBuffer, results, u"15000", 1));
  ASSERT_EQ(terminal.seen().size(), 1u);
  EXPECT_EQ(terminal.seen()[0].kind, Kind::Handshake);
  EXPECT_GE(TickDiff(loop.TickCount(), start), 10000u);
  EXPECT_FALSE(port.ExchangeRunning);
}

INSTANTIATE_TEST_SUITE_P(Boxes, ArianHandshakeEndToEnd, ::testing::Values(BoxKind::Feature, BoxKind::Report),
                         test::BoxKindName);

class ArianStorage : public ::testing::TestWithParam<bool>, public test::StorageBench {
 protected:
  void SetUp() override { Start(terminal); }
  bool Buy() {
    return GetParam() ? ArianPurchase2(ctx, port.MessageBuffer, results, u"15000", 2)
                      : ArianPurchase(ctx, port.MessageBuffer, results, u"15000", u"", 2);
  }
  sim::SimArianTerminal terminal;
};

class ArianStorageHandshake : public ::testing::Test, public test::StorageBench {
 protected:
  void SetUp() override { Start(terminal); }
  sim::SimArianTerminal terminal;
};

TEST_P(ArianStorage, PurchaseIsAnsweredThroughTheRequestFile) {
  ASSERT_TRUE(Buy());
  ASSERT_EQ(box.port_messages.size(), GetParam() ? 2u : 1u);
  const std::string header("\x02\x00\x01\xC2\x00\x00\x00", 7);  // port 2, 115200 baud, 0 and 0
  for (const std::string& m : box.port_messages) EXPECT_EQ(m.substr(2, 7), header);
  EXPECT_EQ(box.port_messages.back().substr(9), GetParam() ? std::string("@@@\x01\xCF\x01\x31\x02\xCF\x05" "15000" "@@@", 18)
                                                           : std::string("@@PNA@@01100051500000000200000000011"));
  EXPECT_EQ(results.Of<ArianSlots>().last_text, kSuccess);
  EXPECT_EQ(results.Of<ArianSlots>().result.RRN, u"123456789012");
}

TEST_P(ArianStorage, DeclineAndAWaitOnlyACancelEnds) {
  terminal.fault = sim::ArianFault::Decline;
  EXPECT_TRUE(Buy());
  EXPECT_EQ(results.Of<ArianSlots>().last_text, u"موجودي حساب کافي نيست - تراکنش لغو شد ");
  EXPECT_EQ(results.Of<ArianSlots>().result.response_code, 51);

  terminal.fault = sim::ArianFault::UnknownCode;
  const uint32_t start = loop.TickCount();
  CancelAfter(20000, kArianProvider.company);
  EXPECT_TRUE(Buy());
  EXPECT_EQ(results.Of<ArianSlots>().last_text, kCancelWaitText);
  EXPECT_GE(TickDiff(loop.TickCount(), start), 20000u);
  EXPECT_EQ(results.Of<ArianSlots>().result.response_code, 45);
}

TEST_F(ArianStorageHandshake, UnansweredHandshakeReturnsFalseWithNothingMoreSent) {
  terminal.fault = sim::ArianFault::NoHandshakeReply;
  EXPECT_FALSE(ArianPurchase2(ctx, port.MessageBuffer, results, u"15000", 2));
  ASSERT_EQ(box.port_messages.size(), 1u);
  EXPECT_EQ(box.port_messages[0].substr(9), "@@@START@@@");
}

TEST_P(ArianStorage, MissingRequestFileReturnsFalse) {
  files.Remove(box.RequestPath());
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(terminal.seen().empty());
  EXPECT_FALSE(port.ExchangeRunning);
}

INSTANTIATE_TEST_SUITE_P(Forms, ArianStorage, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "second_form" : "first_form"; });

}  // namespace
}  // namespace qz
