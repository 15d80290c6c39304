// Asan Pardakht purchases end to end to the simulated terminal over the real
// links on virtual time: through the feature-report box, a report-model box
// (port messages by the storage path, answers as input reports) and a
// storage box alone (answers by poll cycles).
#include <gtest/gtest.h>

#include <optional>

#include "control/exchange/storage_channel.h"
#include "control/providers/asan/asan_exchange.h"
#include "tests/control/bridge_bench.h"
#include "tests/control/exchange_bench.h"
#include "tests/sim/box_link_codec.h"
#include "tests/sim/terminals/asan_terminal.h"

namespace qz {
namespace {

using Fault = sim::AsanFault;
constexpr std::u16string_view kSuccess = u"تراکنش با موفقيت انجام شد";

enum class BoxKind { Feature, Report };
void PrintTo(BoxKind k, std::ostream* os) { *os << (k == BoxKind::Feature ? "feature box" : "report box"); }

class AsanEndToEnd : public ::testing::TestWithParam<BoxKind>, public test::ExchangeBench {
 protected:
  void SetUp() override {
    if (Feature()) {
      SelectFeatureBox();
    } else {
      SelectReportBox();
    }
    ConnectTerminal(terminal);
    logic().faults.delay_ms = 2000;  // the terminal's time with the bank
    StartWatchdog(kAsanProvider.company);
  }
  static bool Feature() { return GetParam() == BoxKind::Feature; }
  sim::BridgeBoxLogic& logic() { return Feature() ? box->logic : report_box->logic; }
  bool Buy(int32_t amount = 1500, int16_t port_no = 1) {
    return AsanPurchase(ctx, port.MessageBuffer, results, AsanBuyArgs(amount, 10, 11, port_no));
  }
  std::u16string ResultMethod(std::array<std::u16string, 9>& out) {
    std::array<std::u16string*, 9> params;
    for (size_t i = 0; i < 9; ++i) params[i] = &out[i];
    return AsanResultMethod(ctx, results, params);
  }

  sim::SimAsanTerminal terminal;
};

TEST_P(AsanEndToEnd, PurchaseIsAnsweredAndReadBack) {
  ASSERT_TRUE(Buy());
  ASSERT_EQ(logic().messages.size(), 1u);
  EXPECT_EQ(logic().messages[0].port, 1);
  EXPECT_EQ(logic().messages[0].data.substr(0, 15), "$PCBUY,1500,11,");
  EXPECT_TRUE(report_box->write_times.empty());
  EXPECT_EQ(storage.sent.size(), Feature() ? 0u : 1u);
  EXPECT_EQ(results.Of<AsanSlots>().last_text, kSuccess);
  EXPECT_FALSE(port.ExchangeRunning);

  std::array<std::u16string, 9> out;
  out.fill(u"host");
  EXPECT_EQ(ResultMethod(out), kSuccess);
  EXPECT_EQ(out[0], u"0");
  EXPECT_EQ(out[1], u"1500");
  EXPECT_EQ(out[2], u"123456789012");
  EXPECT_EQ(out[8], u"10");
}

TEST_P(AsanEndToEnd, DeclineGivesThePersianMessage) {
  terminal.fault = Fault::Decline;
  ASSERT_TRUE(Buy());
  std::array<std::u16string, 9> out;
  EXPECT_EQ(ResultMethod(out), u"موجودي کافي نيست");
  EXPECT_EQ(out[0], u"51");
}

TEST_P(AsanEndToEnd, EarlyLineThenTheAnswer) {
  terminal.status_first = true;
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<AsanSlots>().last_text, kSuccess);
}

TEST_P(AsanEndToEnd, WaitWithoutAnAnswerEndsWithACancelFromATimer) {
  terminal.fault = Fault::Unterminated;
  const uint32_t start = loop.TickCount();
  CancelAfter(30000, kAsanProvider.company);
  loop.waits = 0;
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<AsanSlots>().last_text, kCancelWaitText);
  EXPECT_GE(TickDiff(loop.TickCount(), start), 30000u);
  EXPECT_LE(loop.waits, 30 * 25);
  std::array<std::u16string, 9> out;
  EXPECT_EQ(ResultMethod(out), kCancelWaitText);
}

TEST_P(AsanEndToEnd, RefusalsSendNothing) {
  EXPECT_FALSE(Buy(1500, 0));
  EXPECT_FALSE(Buy(1500, 4));
  selection.DeviceReady = false;
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(logic().messages.empty());
  EXPECT_TRUE(storage.sent.empty());
}

TEST_P(AsanEndToEnd, SecondPurchaseDuringAWaitIsRefused) {
  std::optional<bool> nested;
  std::unique_ptr<Timer> t = loop.CreateTimer([&] {
    if (nested) return;
    nested = Buy(99, 1);
  });
  t->SetInterval(1500);
  t->SetEnabled(true);
  ASSERT_TRUE(Buy());
  ASSERT_TRUE(nested.has_value());
  EXPECT_FALSE(*nested);
  EXPECT_EQ(logic().messages.size(), 1u);
  EXPECT_EQ(results.Of<AsanSlots>().last_text, kSuccess);
}

INSTANTIATE_TEST_SUITE_P(Boxes, AsanEndToEnd, ::testing::Values(BoxKind::Feature, BoxKind::Report),
                         [](const auto& info) {
                           return std::string(info.param == BoxKind::Feature ? "feature_box" : "report_box");
                         });

class AsanStorage : public ::testing::Test, public test::BridgeBench {
 protected:
  void SetUp() override {
    SelectStorage(box, 1);
    selection.DeviceReady = true;
    box.Connect(terminal);
  }
  bool Buy() { return AsanPurchase(ctx, port.MessageBuffer, results, AsanBuyArgs(1500, 10, 11, 2)); }

  sim::SimStorageBox& box = AddStorageBox('E');
  sim::SimAsanTerminal terminal;
  ProviderResults results;
  sim::FixedLocalClock local_clock;
  StorageLinkChannel channel{storage};
  BridgeExchange ctx{BridgeExchangeDeps{port, selection, hid_state, &hid, &channel, loop, codepage,
                                        local_clock, &files}};
};

TEST_F(AsanStorage, PurchaseIsAnsweredThroughTheRequestFile) {
  sim::FakeHostFile& log = files.Add(kTestLogFileName);
  ASSERT_TRUE(Buy());
  ASSERT_EQ(box.port_messages.size(), 1u);
  const std::optional<sim::PortMessage> m = sim::BoxDecodePortMessage(box.port_messages[0]);
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->port, 2);
  EXPECT_EQ(m->data, "$PCBUY,1500,11,20240802102030,10,0*4A\r\n");
  EXPECT_EQ(results.Of<AsanSlots>().last_text, kSuccess);
  EXPECT_EQ(results.Of<AsanSlots>().result.Card_Number, u"6037991234567890");
  EXPECT_NE(log.data.find("Company=ASANPARDAKHT -Return = $POSBUY,"), std::string::npos);
}

TEST_F(AsanStorage, DeclineGivesThePersianMessage) {
  terminal.fault = Fault::Decline;
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<AsanSlots>().last_text, u"موجودي کافي نيست");
  EXPECT_EQ(results.Of<AsanSlots>().result.Response_Code, u"51");
}

TEST_F(AsanStorage, WaitWithoutAReplyRunsUntilACancel) {
  box.faults.answer_failed = true;
  std::unique_ptr<Timer> cancel = loop.CreateTimer([&] {
    cancel->SetEnabled(false);
    CancelProvider(results, static_cast<int>(kAsanProvider.company), port.StopWait);
  });
  cancel->SetInterval(10000);
  cancel->SetEnabled(true);
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<AsanSlots>().last_text, kCancelWaitText);
}

}  // namespace
}  // namespace qz
