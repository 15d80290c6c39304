// Sadad purchases through a simulated storage box: the request goes into the
// box's request file as a port message, the answer comes back by poll
// cycles; the test log, and a wait that only a cancel ends.
#include <gtest/gtest.h>

#include "control/links/port_transfer.h"
#include "control/providers/common/code_table.h"
#include "control/providers/sadad/sadad_exchange.h"
#include "tests/control/provider_bench.h"
#include "tests/sim/terminals/sadad_terminal.h"

namespace qz {
namespace {

using Kind = sim::SadadSeenRequest::Kind;

// Fixture run once per Sadad model (1 or 2). The same parameter sets the provider's pos_type slot
// and builds the simulated terminal, so the request dialect and the terminal's dialect always
// agree.
class SadadStorage : public ::testing::TestWithParam<int>, public test::StorageBench {
 protected:
  void SetUp() override {
    // pos_type is set before Start hands the terminal to the bench, so the bench starts with the
    // model already chosen.
    results.Of<SadadSlots>().pos_type = GetParam();
    Start(terminal);
  }
  // Buy passes 7 as the invoice (FactorNO) and 1 as the message id, in SadadBuyArgs order (amount,
  // invoice, message id, port).
  bool Buy(int32_t amount = 1500, int16_t port_no = 2) {
    return SadadPurchase(ctx, port.MessageBuffer, results, SadadBuyArgs(amount, 7, 1, port_no),
                         true);
  }
  // Kinds gives the kind of every request the terminal has seen, in arrival order.
  std::vector<Kind> Kinds() {
    std::vector<Kind> k;
    for (const auto& s : terminal.seen()) k.push_back(s.kind);
    return k;
  }

  sim::SimSadadTerminal terminal{GetParam()};
};

TEST_P(SadadStorage, PurchaseIsAnsweredThroughTheRequestFile) {
  port.PortBaud.Set(115200, 9600, 115200);
  ASSERT_TRUE(Buy());
  // Model 1 sends a status request ahead of its type 1 purchase; model 2 sends only the type 2
  // purchase.
  const std::vector<Kind> expected = GetParam() == 1
                                         ? std::vector<Kind>{Kind::Status, Kind::Type1Purchase}
                                         : std::vector<Kind>{Kind::Type2Purchase};
  EXPECT_EQ(Kinds(), expected);
  ASSERT_FALSE(box.port_messages.empty());
  // Port 2 at 9600 baud, extra header bytes 0 and 0.
  EXPECT_EQ(box.port_messages.back().substr(2, 7), std::string("\x02\x00\x00\x25\x80\x00\x00", 7));
  EXPECT_EQ(results.Of<SadadSlots>().last_text, kSadadSuccessText);
  EXPECT_EQ(results.Of<SadadSlots>().result.Response_Code, u"00");
  EXPECT_EQ(results.Of<SadadSlots>().result.Amount, u"0000000001500");
}

TEST_P(SadadStorage, EveryRequestStaysInTheFileForAPollDelayBeforeTheNextPoll) {
  // When each frame reached the box, and which command it carried.
  std::vector<std::pair<uint32_t, uint8_t>> arrivals;
  sim::FakeHostFile* file = files.Find(box.RequestPath());
  ASSERT_NE(file, nullptr);
  // The box's own append hook is kept and called first, so requests are still processed. A tick
  // and function are recorded only when that append actually added a request.
  file->on_append = [&, inner = std::move(file->on_append)](const std::string& content) {
    const std::size_t before = box.requests.size();
    if (inner) inner(content);
    if (box.requests.size() > before)
      arrivals.emplace_back(loop.TickCount(), box.requests.back().function);
  };
  ASSERT_TRUE(Buy());
  int port_messages = 0;
  // Each port-data frame must be followed by a poll, and that poll must come at least 300 ticks
  // after the frame arrived.
  for (std::size_t i = 0; i + 1 < arrivals.size(); ++i) {
    if (arrivals[i].second != kFunPortData) continue;
    ++port_messages;
    EXPECT_EQ(arrivals[i + 1].second, kFunPoll);
    EXPECT_GE(TickDiff(arrivals[i + 1].first, arrivals[i].first), 300u) << i;
  }
  // Model 1 sends two port messages (status and purchase), model 2 sends one.
  EXPECT_EQ(port_messages, GetParam() == 1 ? 2 : 1);
}

TEST_P(SadadStorage, TestLogGetsALinePerAnswerWhenItExists) {
  sim::FakeHostFile& log = files.Add(kTestLogFileName);
  ASSERT_TRUE(Buy());
  EXPECT_NE(log.data.find("Company=SADAD -Return = "), std::string::npos);
  // The log's last line must end in "- \r\n".
  EXPECT_EQ(log.data.compare(log.data.size() - 4, 4, "- \r\n"), 0);
}

TEST_P(SadadStorage, WaitWithoutAReplyRunsUntilACancel) {
  // A garbage answer plus a failed box answer leave nothing that ends the wait. The cancel after
  // 20000 ms is then the only way out, so at least that much virtual time must pass.
  terminal.fault = sim::SadadFault::Garbage;
  box.faults.answer_failed = true;
  CancelAfter(20000, kSadadProvider.company);
  const uint32_t start = loop.TickCount();
  ASSERT_TRUE(Buy());
  EXPECT_EQ(results.Of<SadadSlots>().last_text, kCancelWaitText);
  EXPECT_GE(TickDiff(loop.TickCount(), start), 20000u);
}

TEST_P(SadadStorage, MissingRequestFileReturnsFalse) {
  // With no request file, the purchase fails before anything reaches the terminal and leaves no
  // exchange running.
  files.Remove(box.RequestPath());
  EXPECT_FALSE(Buy());
  EXPECT_TRUE(terminal.seen().empty());
  EXPECT_FALSE(port.ExchangeRunning);
}

INSTANTIATE_TEST_SUITE_P(Models, SadadStorage, ::testing::Values(1, 2),
                         [](const auto& info) { return "model" + std::to_string(info.param); });

}  // namespace
}  // namespace qz
