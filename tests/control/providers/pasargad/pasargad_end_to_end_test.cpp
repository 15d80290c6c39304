// Pasargad requests end to end to the simulated terminal, over the real links
// on virtual time: through the feature-report box, through a report-model box
// (port messages by the storage path, answers as input reports), and through
// a storage box alone (request file and poll cycles). The terminal checks
// every frame's digest.
#include <gtest/gtest.h>

#include <optional>

#include "control/exchange/exchange_types.h"
#include "control/providers/pasargad/pasargad_exchange.h"
#include "tests/control/provider_bench.h"
#include "tests/sim/terminals/pasargad_terminal.h"

namespace qz {
namespace {

using Kind = sim::PasargadSeenRequest::Kind;

constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شد";

PasargadRequest Purchase(int32_t amount = 1500, int16_t port = 1) {
  return PasargadBuyArgs(0, 0, 0, 1245, amount, u"", u"", u"", u"", u"", port);
}

class PasargadEndToEnd : public ::testing::TestWithParam<test::BoxKind>, public test::HidBoxBench {
 protected:
  void SetUp() override { Start(GetParam(), terminal, kPasargadProvider.company, 500); }
  bool Buy(const PasargadRequest& r = Purchase()) { return PasargadPurchase(ctx, port.MessageBuffer, results, r); }
  std::u16string ResultMethod(std::array<std::u16string, 11>& out) {
    std::array<std::u16string*, 11> params;
    for (size_t i = 0; i < 11; ++i) params[i] = &out[i];
    return PasargadResultMethod(ctx, results, params);
  }

  sim::SimPasargadTerminal terminal;
};

TEST_P(PasargadEndToEnd, PurchaseIsAnsweredAndReadBack) {
  ASSERT_TRUE(Buy());
  ASSERT_EQ(terminal.seen().size(), 1u);
  EXPECT_EQ(terminal.seen()[0].kind, Kind::Transaction) << terminal.seen()[0].problem;
  EXPECT_EQ(terminal.seen()[0].body[1], "1500");
  ASSERT_EQ(logic().messages.size(), 1u);
  EXPECT_EQ(logic().messages[0].port, 1);
  EXPECT_EQ(logic().messages[0].data.size(), 49u);
  EXPECT_TRUE(report_box->write_times.empty());
  EXPECT_EQ(storage.sent.size(), Feature() ? 0u : 1u);
  EXPECT_EQ(results.Of<PasargadSlots>().last_text, kSuccess);
  EXPECT_FALSE(port.ExchangeRunning);

  std::array<std::u16string, 11> out;
  out.fill(u"host");
  EXPECT_EQ(ResultMethod(out), kSuccess);
  EXPECT_EQ(out[0], u"1245");
  EXPECT_EQ(out[1], u"000");
  EXPECT_EQ(out[2], u"000000001500");
  EXPECT_EQ(out[3], u"603799******1234");
  EXPECT_EQ(out[10], u"98765");
}

TEST_P(PasargadEndToEnd, DeclineGivesThePersianMessage) {
  terminal.fault = sim::PasargadFault::Decline;
  ASSERT_TRUE(Buy());
  std::array<std::u16string, 11> out;
  EXPECT_EQ(ResultMethod(out), u"عدم موجودي کافي");
  EXPECT_EQ(out[1], u"051");
}

TEST_P(PasargadEndToEnd, WaitThatOnlyACancelEnds) {
  terminal.fault = sim::PasargadFault::ShortAnswer;
  const uint32_t start = loop.TickCount();
  CancelAfter(30000, kPasargadProvider.company);
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<PasargadSlots>().last_text, kCancelWaitText);
  EXPECT_GE(TickDiff(loop.TickCount(), start), 30000u);
  std::array<std::u16string, 11> out;
  out.fill(u"host");
  EXPECT_EQ(ResultMethod(out), kCancelWaitText);
  EXPECT_EQ(out[1], u"");  // emptied when the request went out
}

TEST_P(PasargadEndToEnd, RefusalsSendNothing) {
  EXPECT_FALSE(Buy(Purchase(1500, 0)));
  EXPECT_FALSE(Buy(Purchase(1500, 4)));
  PasargadRequest too_long = Purchase();
  too_long.Amount_Charge = std::u16string(469, u'1');
  EXPECT_FALSE(Buy(too_long));
  selection.DeviceReady = false;
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(logic().messages.empty());
  EXPECT_TRUE(storage.sent.empty());
  EXPECT_FALSE(port.ExchangeRunning);
}

TEST_P(PasargadEndToEnd, CancelTransactionSendsTheStartOfTheLastMessage) {
  ASSERT_TRUE(Buy());
  const std::string purchase = logic().messages.back().data;
  const uint32_t start = loop.TickCount();
  EXPECT_TRUE(PasargadCancelTransaction(ctx, port.MessageBuffer, results, 2));
  EXPECT_GE(TickDiff(loop.TickCount(), start), 4000u);
  ASSERT_EQ(logic().messages.size(), 2u);
  EXPECT_EQ(logic().messages[1].port, 2);
  EXPECT_EQ(logic().messages[1].data, purchase.substr(0, 47));
  EXPECT_EQ(terminal.seen().back().raw, purchase.substr(0, 47));
  EXPECT_EQ(results.Of<PasargadSlots>().result.Transaction_Status, u"000");  // left as they were
  EXPECT_FALSE(port.ExchangeRunning);
}

TEST_P(PasargadEndToEnd, NoWayOutReturnsFalse) {
  selection.FeatureMode = false;
  storage.selected = false;
  EXPECT_FALSE(Buy());
  EXPECT_FALSE(PasargadCancelTransaction(ctx, port.MessageBuffer, results, 1));
  EXPECT_TRUE(terminal.seen().empty());
  EXPECT_EQ(port.WaitDepth, 0);
}

INSTANTIATE_TEST_SUITE_P(Boxes, PasargadEndToEnd, ::testing::Values(test::BoxKind::Feature, test::BoxKind::Report),
                         test::BoxKindName);

class PasargadStorage : public ::testing::Test, public test::StorageBench {
 protected:
  void SetUp() override { Start(terminal); }
  bool Buy(const PasargadRequest& r = Purchase()) { return PasargadPurchase(ctx, port.MessageBuffer, results, r); }
  // The provider's message in a port message of the request file.
  static std::string Data(const std::string& port_message) { return port_message.substr(9); }

  sim::SimPasargadTerminal terminal;
};

TEST_F(PasargadStorage, PurchaseIsAnsweredThroughTheRequestFile) {
  ASSERT_TRUE(Buy(Purchase(2500, 3)));
  ASSERT_EQ(box.port_messages.size(), 1u);
  EXPECT_EQ(box.port_messages[0].substr(0, 3), std::string("\x00\x3A\x03", 3));  // 49 + 9 bytes, port 3
  EXPECT_EQ(terminal.seen().back().kind, Kind::Transaction) << terminal.seen().back().problem;
  EXPECT_EQ(results.Of<PasargadSlots>().last_text, kSuccess);
  EXPECT_EQ(results.Of<PasargadSlots>().result.Amount, u"000000002500");
}

TEST_F(PasargadStorage, DeclineAndAWaitThatOnlyACancelEnds) {
  terminal.fault = sim::PasargadFault::Decline;
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<PasargadSlots>().last_text, u"عدم موجودي کافي");

  terminal.fault = sim::PasargadFault::OtherCode;
  CancelAfter(20000, kPasargadProvider.company);
  const uint32_t start = loop.TickCount();
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<PasargadSlots>().last_text, kCancelWaitText);
  EXPECT_GE(TickDiff(loop.TickCount(), start), 20000u);
  EXPECT_EQ(results.Of<PasargadSlots>().result.Transaction_Status, u"");
}

TEST_F(PasargadStorage, CancelTransactionSendsTheStartOfTheLastMessage) {
  ASSERT_TRUE(Buy());
  ASSERT_EQ(box.port_messages.size(), 1u);
  const std::string purchase = Data(box.port_messages[0]);
  ASSERT_EQ(purchase.size(), 49u);
  EXPECT_TRUE(PasargadCancelTransaction(ctx, port.MessageBuffer, results, 1));
  ASSERT_EQ(box.port_messages.size(), 2u);
  // The purchase's first 47 bytes, not its bytes 2 to 48.
  EXPECT_EQ(Data(box.port_messages[1]), purchase.substr(0, 47));
  EXPECT_EQ(results.Of<PasargadSlots>().last_text, kSuccess);
}

TEST_F(PasargadStorage, MissingRequestFileReturnsFalse) {
  files.Remove(box.RequestPath());
  EXPECT_FALSE(Buy());
  EXPECT_FALSE(PasargadCancelTransaction(ctx, port.MessageBuffer, results, 1));
  EXPECT_TRUE(terminal.seen().empty());
  EXPECT_FALSE(port.ExchangeRunning);
}

}  // namespace
}  // namespace qz
