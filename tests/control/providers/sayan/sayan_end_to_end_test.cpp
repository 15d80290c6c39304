// Sayan Card purchases end to end to the simulated terminal over the real
// links on virtual time: the feature-report box, the report-model box (port
// messages by the storage path, answers as input reports) and a storage box
// alone (request file and reply).
#include <gtest/gtest.h>

#include "control/providers/sayan/sayan_exchange.h"
#include "tests/control/provider_bench.h"
#include "tests/sim/terminals/sayan_terminal.h"

namespace qz {
namespace {

using Kind = sim::SayanSeenFrame::Kind;
constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شد";
constexpr char16_t kDecline[] = u"عدم موجودي کافي";

using test::BoxKind;

class SayanEndToEnd : public ::testing::TestWithParam<BoxKind>, public test::HidBoxBench {
 protected:
  void SetUp() override {
    Start(GetParam(), terminal, kSayanProvider.company, 1500);
    terminal.answer_after_ms = 1500;  // the terminal's time with the bank
  }

  bool Buy(int16_t port_no = 1) { return SayanPurchase(ctx, port.MessageBuffer, results, u"1500", port_no); }
  std::vector<Kind> Kinds() {
    std::vector<Kind> k;
    for (const auto& s : terminal.seen()) k.push_back(s.kind);
    return k;
  }
  std::u16string ResultMethod(std::array<std::u16string, 4>& out) {
    std::array<std::u16string*, 4> params{&out[0], &out[1], &out[2], &out[3]};
    return SayanResultMethod(ctx, results, params);
  }

  sim::SimSayanTerminal terminal;
};

TEST_P(SayanEndToEnd, PurchaseIsAnsweredAcknowledgedAndReadBack) {
  ASSERT_TRUE(Buy());
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Ping, Kind::Ack, Kind::Purchase, Kind::Ack}));
  ASSERT_EQ(logic().messages.size(), 3u);
  for (const auto& m : logic().messages) EXPECT_EQ(m.port, 1);
  if (!Feature()) {
    // By the storage path, the payload carries the extra bytes 20 and 6.
    ASSERT_EQ(storage.sent.size(), 3u);
    EXPECT_EQ(storage.sent[1].substr(0, 9), std::string("\x00\x40\x01\x00\x01\xC2\x00\x14\x06", 9));
    EXPECT_EQ(storage.sent[0].substr(7, 2), std::string("\x00\x00", 2));
  }
  EXPECT_EQ(results.Of<SayanSlots>().last_text, kSuccess);
  EXPECT_TRUE(results.Of<SayanSlots>().done);
  EXPECT_FALSE(port.ExchangeRunning);

  std::array<std::u16string, 4> out;
  out.fill(u"host");
  EXPECT_EQ(ResultMethod(out), kSuccess);
  EXPECT_EQ(out, (std::array<std::u16string, 4>{u"0", u"987654321098", u"123456", u"14/03/01 - 12:30:45"}));
}

TEST_P(SayanEndToEnd, DeclineIsAcknowledgedAndGivesThePersianMessage) {
  terminal.fault = sim::SayanFault::Decline;
  ASSERT_TRUE(Buy());
  std::array<std::u16string, 4> out;
  EXPECT_EQ(ResultMethod(out), kDecline);
  EXPECT_EQ(out[0], u"51");
  EXPECT_EQ(terminal.acknowledgements(), 2u);
}

TEST_P(SayanEndToEnd, UnansweredPingReturnsFalseWithNothingMoreSent) {
  terminal.fault = sim::SayanFault::NoPingAnswer;
  const uint32_t start = loop.TickCount();
  EXPECT_FALSE(Buy());
  EXPECT_EQ(Kinds(), std::vector<Kind>{Kind::Ping});
  EXPECT_GE(TickDiff(loop.TickCount(), start), 3000u);
  EXPECT_FALSE(port.ExchangeRunning);
}

TEST_P(SayanEndToEnd, WaitWithoutAnEndIsEndedByACancelFromATimer) {
  terminal.fault = sim::SayanFault::BadCode;
  const uint32_t start = loop.TickCount();
  CancelAfter(30000, kSayanProvider.company);
  EXPECT_FALSE(Buy());  // no answer frame was acknowledged
  EXPECT_EQ(results.Of<SayanSlots>().last_text, kCancelWaitText);
  EXPECT_GE(TickDiff(loop.TickCount(), start), 30000u);
  std::array<std::u16string, 4> out;
  EXPECT_EQ(ResultMethod(out), kCancelWaitText);
}

INSTANTIATE_TEST_SUITE_P(Boxes, SayanEndToEnd, ::testing::Values(BoxKind::Feature, BoxKind::Report),
                         test::BoxKindName);

class SayanStorage : public ::testing::Test, public test::StorageBench {
 protected:
  void SetUp() override {
    Start(terminal);
    terminal.answer_after_ms = 2000;
  }
  bool Buy() { return SayanPurchase(ctx, port.MessageBuffer, results, u"1500", 2); }

  sim::SimSayanTerminal terminal;
};

TEST_F(SayanStorage, PurchaseIsAnsweredThroughTheRequestFile) {
  ASSERT_TRUE(Buy());
  ASSERT_EQ(box.port_messages.size(), 3u);
  // Port 2 at 115200 baud: the PING with extra bytes 0 and 0, the 55-byte
  // payload with 20 and 6, the acknowledgement with 0 and 0.
  EXPECT_EQ(box.port_messages[0].substr(0, 9), std::string("\x00\x23\x02\x00\x01\xC2\x00\x00\x00", 9));
  EXPECT_EQ(box.port_messages[1], std::string("\x00\x40\x02\x00\x01\xC2\x00\x14\x06", 9) +
                                      std::string("\x10\x02" "1" "\x03\x10" "\x10\x02" "0042"
                                                  "000200031000060000000004100012" "000000001500" "\x03\x10", 55));
  EXPECT_EQ(box.port_messages[2].substr(9), std::string("\x10\x02" "1" "\x03\x10", 5));
  EXPECT_EQ(results.Of<SayanSlots>().last_text, kSuccess);
  EXPECT_EQ(results.Of<SayanSlots>().result.RRN, u"987654321098");
  EXPECT_EQ(terminal.acknowledgements(), 2u);
}

TEST_F(SayanStorage, DeclineUnansweredPingAndAWaitOnlyACancelEnds) {
  terminal.fault = sim::SayanFault::Decline;
  EXPECT_TRUE(Buy());
  EXPECT_EQ(results.Of<SayanSlots>().last_text, kDecline);
  EXPECT_EQ(results.Of<SayanSlots>().result.Response_Code, u"51");

  terminal.fault = sim::SayanFault::NoPingAnswer;
  const size_t before = terminal.seen().size();
  EXPECT_FALSE(Buy());
  ASSERT_EQ(terminal.seen().size(), before + 1);
  EXPECT_EQ(terminal.seen().back().kind, Kind::Ping);

  terminal.fault = sim::SayanFault::OtherHead;  // acknowledged, but no text
  const uint32_t start = loop.TickCount();
  CancelAfter(20000, kSayanProvider.company);
  EXPECT_TRUE(Buy());
  EXPECT_EQ(results.Of<SayanSlots>().last_text, kCancelWaitText);
  EXPECT_GE(TickDiff(loop.TickCount(), start), 20000u);
  EXPECT_EQ(results.Of<SayanSlots>().result.Trace_Number, u"123456");
}

TEST_F(SayanStorage, MissingRequestFileReturnsFalse) {
  files.Remove(box.RequestPath());
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(terminal.seen().empty());
  EXPECT_FALSE(port.ExchangeRunning);
}

}  // namespace
}  // namespace qz
