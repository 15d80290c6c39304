// Behpardakht purchases through a simulated storage box, both protocols: the
// request goes into the box's request file as a port message, the answer
// comes back by poll cycles; protocol 1's ready query that nothing answers,
// and a wait that only a cancel ends.
#include <gtest/gtest.h>

#include "control/exchange/bridge_exchange.h"
#include "control/exchange/storage_channel.h"
#include "control/providers/behpardakht/behpardakht_exchange.h"
#include "tests/control/bridge_bench.h"
#include "tests/sim/box_link_codec.h"
#include "tests/sim/fixed_local_clock.h"
#include "tests/sim/terminals/behpardakht_terminal.h"

namespace qz {
namespace {

using Kind = sim::BehpardakhtSeenRequest::Kind;
using Fault = sim::BehpardakhtFault;

// Runs each test once for each protocol, 1 and 3, as set by the instantiations at the bottom. Each
// run uses a storage box with the simulated terminal connected behind it; the bench supplies the
// port, loop, files and storage that ctx is built on.
class BehpardakhtStorage : public ::testing::TestWithParam<int>, public test::BridgeBench {
 protected:
  void SetUp() override {
    // The test parameter picks the protocol that BehpardakhtPurchase builds requests for and
    // parses answers by.
    SelectBehpardakhtProtocol(results, static_cast<int16_t>(GetParam()));
    SelectStorage(box, 1);
    // No HID box is selected and feature mode is off, so the exchange goes through the storage
    // channel and the box's request file.
    selection.HidSelected = false;
    selection.FeatureMode = false;
    selection.DeviceReady = true;
    box.Connect(terminal);
  }
  // The defaults are amount 1500, request number 7, an empty message and port 2; the result is
  // whatever BehpardakhtPurchase returns.
  bool Buy(int32_t amount = 1500, int16_t port_no = 2) {
    return BehpardakhtPurchase(ctx, port.MessageBuffer, results,
                               BehpardakhtBuyArgs(amount, 7, u"", port_no));
  }
  std::vector<Kind> Kinds() {
    std::vector<Kind> k;
    // These are the requests the terminal saw, in the order they arrived.
    for (const auto& s : terminal.seen()) k.push_back(s.kind);
    return k;
  }
  void CancelAfter(uint32_t ms) {
    cancel = loop.CreateTimer([this] {
      // The timer disables itself before it cancels, so it fires only once. The cancel goes to
      // Behpardakht's company number and ends the port's wait.
      cancel->SetEnabled(false);
      CancelProvider(results, static_cast<int>(kBehpardakhtProvider.company), port.StopWait);
    });
    cancel->SetInterval(ms);
    cancel->SetEnabled(true);
  }

  sim::SimStorageBox& box = AddStorageBox('E');
  sim::SimBehpardakhtTerminal terminal{GetParam()};
  ProviderResults results;
  sim::FixedLocalClock local_clock;
  StorageLinkChannel channel{storage};
  // Members are initialised in declaration order, so ctx must stay below channel, local_clock and
  // the bench members it takes.
  BridgeExchange ctx{BridgeExchangeDeps{port, selection, hid_state, &hid, &channel, loop, codepage,
                                        local_clock, &files}};
  std::unique_ptr<Timer> cancel;
};

TEST_P(BehpardakhtStorage, PurchaseIsAnsweredThroughTheRequestFile) {
  // Port 2 goes out at the second of these rates, as the 9600 in the decoded message below shows.
  port.PortBaud.Set(115200, 9600, 115200);
  ASSERT_TRUE(Buy());
  // Protocol 1 asks whether the terminal is ready before it sends the purchase; protocol 3 sends
  // the purchase alone. Each request is one port message, so the last message is the purchase.
  const std::vector<Kind> expected = GetParam() == 1
                                         ? std::vector<Kind>{Kind::ReadyQuery, Kind::Purchase1}
                                         : std::vector<Kind>{Kind::Purchase3};
  EXPECT_EQ(Kinds(), expected);
  ASSERT_EQ(box.port_messages.size(), expected.size());
  // Port 2 at 9600 baud, extra header bytes 0 and 0, then the request.
  const std::optional<sim::PortMessage> m = sim::BoxDecodePortMessage(box.port_messages.back());
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->port, 2);
  EXPECT_EQ(m->baud, 9600u);
  EXPECT_EQ(m->extra1, 0);
  EXPECT_EQ(m->extra2, 0);
  // Offsets 4 and 21 hold the request's 0xA0 and 0xB0 bytes, where Protocol3Requests builds them.
  if (GetParam() == 3) {
    // The frame's bytes above 0x7F arrive as they were built.
    EXPECT_EQ(m->data.substr(4, 1), "\xA0");
    EXPECT_EQ(static_cast<uint8_t>(m->data[21]), 0xB0);
  }
  EXPECT_EQ(results.Of<BehpardakhtSlots>().result.Response_Code, u"00");
  EXPECT_EQ(results.Of<BehpardakhtSlots>().result.RRN, u"123456789012");
}

TEST_P(BehpardakhtStorage, DeclineGivesThePersianMessage) {
  terminal.fault = Fault::Decline;
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<BehpardakhtSlots>().last_text, u"موجودي حساب کافي نيست");
  EXPECT_EQ(results.Of<BehpardakhtSlots>().result.Response_Code, u"51");
}

TEST_P(BehpardakhtStorage, TestLogNamesTheCompany) {
  sim::FakeHostFile& log = files.Add(kTestLogFileName);
  ASSERT_TRUE(Buy());
  EXPECT_NE(log.data.find("Company=BEHPARDAKHT -Return = "), std::string::npos);
}

TEST_P(BehpardakhtStorage, WaitWithoutAReplyRunsUntilACancel) {
  // The box never answers, so only the timer 20000 virtual ms later ends the wait.
  box.faults.answer_failed = true;
  CancelAfter(20000);
  const uint32_t start = loop.TickCount();
  // Protocol 1's ready query gets no reply either.
  EXPECT_EQ(Buy(), GetParam() == 3);
  // Protocol 3 waits for the purchase answer until the cancel, then returns true with the cancel
  // text. Protocol 1 stops at its unanswered ready query and returns false.
  if (GetParam() == 3) {
    EXPECT_EQ(results.Of<BehpardakhtSlots>().last_text, kCancelWaitText);
    EXPECT_GE(TickDiff(loop.TickCount(), start), 20000u);
  }
}

// Protocol 1's ready query.
using BehpardakhtStorageReady = BehpardakhtStorage;

// Only protocol 1 sends a ready query, which is why this suite is instantiated for protocol 1
// alone.
TEST_P(BehpardakhtStorageReady, UnansweredQueryTakesOnePollCycle) {
  terminal.fault = Fault::NoAck;
  const uint32_t start = loop.TickCount();
  EXPECT_FALSE(Buy());
  const uint32_t spent = TickDiff(loop.TickCount(), start);
  // One poll cycle takes at least 1000 ms and less than 3000 ms, and no purchase follows the
  // silent query.
  EXPECT_GE(spent, 1000u);
  EXPECT_LT(spent, 3000u);
  EXPECT_EQ(Kinds(), std::vector<Kind>{Kind::ReadyQuery});
  EXPECT_EQ(box.port_messages.size(), 1u);
}

TEST_P(BehpardakhtStorage, MissingRequestFileReturnsFalse) {
  // Without the request file nothing is delivered: the terminal sees no request, and the port is
  // not left in a running exchange.
  files.Remove(box.RequestPath());
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(terminal.seen().empty());
  EXPECT_FALSE(port.ExchangeRunning);
}

// Names the cases protocol1 and protocol3.
INSTANTIATE_TEST_SUITE_P(Protocols, BehpardakhtStorage, ::testing::Values(1, 3),
                         [](const auto& info) { return "protocol" + std::to_string(info.param); });
INSTANTIATE_TEST_SUITE_P(Protocol1, BehpardakhtStorageReady, ::testing::Values(1));

}  // namespace
}  // namespace qz
