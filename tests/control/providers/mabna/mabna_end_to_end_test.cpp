// Mabna Card requests end to end to the simulated terminal over the real
// links on virtual time: the feature-report box, the report-model box (port
// messages by the storage path, answers as input reports) and a storage box
// alone (request file and reply).
#include <gtest/gtest.h>

#include "control/providers/mabna/mabna_exchange.h"
#include "tests/control/provider_bench.h"
#include "tests/sim/terminals/mabna_terminal.h"
#include "tests/sim/timed_terminal.h"

namespace qz {
namespace {

constexpr char16_t kSuccess[] = u"تراکنش با موفقيت انجام شد";
constexpr char16_t kDecline[] = u"موجودي کافي نمي باشد";

using test::BoxKind;

std::u16string ReadBack(ExchangeContext& ctx, ProviderResults& results, std::array<std::u16string, 13>& out) {
  std::array<std::u16string*, 13> params;
  for (size_t i = 0; i < 13; ++i) params[i] = &out[i];
  return MabnaResultMethod(ctx, results, params);
}

class MabnaEndToEnd : public ::testing::TestWithParam<BoxKind>, public test::HidBoxBench {
 protected:
  void SetUp() override { Start(GetParam(), timed, kMabnaProvider.company, 2000); }
  bool Send(int16_t port_no = 1) {
    return SendMabnaRequest(ctx, results, MabnaCardArgs(0, 123, 5000, 1, u"abc", port_no));
  }

  sim::SimMabnaTerminal terminal;
  sim::TimedTerminal timed{terminal, [this] { return vloop.TickCount(); }};
};

TEST_P(MabnaEndToEnd, PurchaseIsAnsweredAndReadBack) {
  ASSERT_TRUE(Send());
  ASSERT_EQ(timed.messages.size(), 1u);
  EXPECT_EQ(timed.messages[0].size(), 76u);
  EXPECT_EQ(terminal.seen()[0].terminal, "00000123");
  ASSERT_EQ(logic().messages.size(), 1u);
  EXPECT_EQ(logic().messages.back().port, 1);
  EXPECT_EQ(storage.sent.size(), Feature() ? 0u : 1u);
  EXPECT_EQ(results.Of<MabnaSlots>().last_text, kSuccess);
  EXPECT_FALSE(port.ExchangeRunning);

  std::array<std::u16string, 13> out;
  out.fill(u"host");
  EXPECT_EQ(ReadBack(ctx, results, out), kSuccess);
  EXPECT_EQ(out[1], u"خريد");
  EXPECT_EQ(out[3], u"00");
  EXPECT_EQ(out[12], u"PS0000012345");
}

TEST_P(MabnaEndToEnd, DeclineGivesThePersianMessage) {
  terminal.fault = sim::MabnaFault::Decline;
  ASSERT_TRUE(Send());
  std::array<std::u16string, 13> out;
  EXPECT_EQ(ReadBack(ctx, results, out), kDecline);
  EXPECT_EQ(out[3], u"51");
}

TEST_P(MabnaEndToEnd, SwitchCodeWithoutARowWaitsUntilACancelFromATimer) {
  terminal.fault = sim::MabnaFault::UnknownSwitch;
  const uint32_t start = loop.TickCount();
  CancelAfter(30000, kMabnaProvider.company);
  loop.waits = 0;
  ASSERT_TRUE(Send());
  EXPECT_EQ(results.Of<MabnaSlots>().last_text, kCancelWaitText);
  EXPECT_GE(TickDiff(loop.TickCount(), start), 30000u);
  // The record that is no end stays there: the loop sleeps until news.
  EXPECT_LE(loop.waits, 30 * 25);
  EXPECT_EQ(results.Of<MabnaSlots>().result.Switch_Response_code, u"02");  // stored all the same
}

TEST_P(MabnaEndToEnd, NoWayOutReturnsFalse) {
  selection.FeatureMode = false;
  storage.selected = false;
  EXPECT_FALSE(Send());
  EXPECT_TRUE(timed.messages.empty());
  EXPECT_FALSE(port.ExchangeRunning);
  EXPECT_EQ(port.WaitDepth, 0);
}

INSTANTIATE_TEST_SUITE_P(Boxes, MabnaEndToEnd, ::testing::Values(BoxKind::Feature, BoxKind::Report),
                         test::BoxKindName);

class MabnaStorage : public ::testing::Test, public test::StorageBench {
 protected:
  void SetUp() override { Start(timed); }
  bool Send() { return SendMabnaRequest(ctx, results, MabnaCard2Args(0, 123, u"5000", u"1", u"abc", 3)); }

  sim::SimMabnaTerminal terminal;
  sim::TimedTerminal timed{terminal, [this] { return loop.TickCount(); }};
};

TEST_F(MabnaStorage, PurchaseIsAnsweredThroughTheRequestFile) {
  ASSERT_TRUE(Send());
  ASSERT_EQ(box.port_messages.size(), 1u);
  // 76 + 9 bytes for port 3 at 115200 baud, extra header bytes 0 and 0.
  EXPECT_EQ(box.port_messages[0].substr(0, 9), std::string("\x00\x55\x03\x00\x01\xC2\x00\x00\x00", 9));
  EXPECT_EQ(box.port_messages[0].substr(9, 16), "TEJARAT_BANK0200");
  EXPECT_EQ(results.Of<MabnaSlots>().last_text, kSuccess);
  std::array<std::u16string, 13> out;
  EXPECT_EQ(ReadBack(ctx, results, out), kSuccess);
  EXPECT_EQ(out[10], u"123456789012");
}

TEST_F(MabnaStorage, DeclineGivesThePersianMessage) {
  terminal.fault = sim::MabnaFault::Decline;
  ASSERT_TRUE(Send());
  EXPECT_EQ(results.Of<MabnaSlots>().last_text, kDecline);
}

TEST_F(MabnaStorage, SilentTerminalWaitsUntilACancel) {
  terminal.fault = sim::MabnaFault::Silent;
  CancelAfter(20000, kMabnaProvider.company);
  ASSERT_TRUE(Send());
  EXPECT_EQ(results.Of<MabnaSlots>().last_text, kCancelWaitText);
  EXPECT_EQ(results.Of<MabnaSlots>().result.Pos_Serial, u"");
}

TEST_F(MabnaStorage, OlderLayoutThroughTheRequestFile) {
  results.Of<MabnaSlots>().version = 0;
  ASSERT_TRUE(Send());
  ASSERT_EQ(box.port_messages.size(), 1u);
  EXPECT_EQ(box.port_messages[0].size(), 247u + 9u);
  EXPECT_EQ(terminal.seen()[0].data_block, mabna::kDataBlock);
  EXPECT_EQ(results.Of<MabnaSlots>().last_text, kSuccess);
}

TEST_F(MabnaStorage, MissingRequestFileReturnsFalse) {
  files.Remove(box.RequestPath());
  EXPECT_FALSE(Send());
  EXPECT_TRUE(timed.messages.empty());
  EXPECT_FALSE(port.ExchangeRunning);
}

}  // namespace
}  // namespace qz
